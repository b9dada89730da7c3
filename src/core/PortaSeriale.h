#pragma once

#include <QString>

// The device a serial-port setting names: "1" to "6" (also "COM1", "Com2": any case) are the
// machine's serial ports /dev/ttyS0 to /dev/ttyS5, and any higher number continues the
// series; a setting that starts with "/" is the path of a device, such as /dev/ttyACM0 for a
// USB reader or modem. Empty when the setting names nothing.
QString percorsoPortaSeriale(const QString& impostazione);
