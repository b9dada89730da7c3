#pragma once

class Ospite;
class RegistroComandi;

// The shell's own windows: "ID_Configurazione", "ID_Backup", "ID_Guida" (the owner's guide),
// "ID_Informazioni", "ID_Versione", "ID_Password"; and the stock-operations password before
// "ID_Carico", "ID_Scarico" and "ID_Visualizza".
void registraComandiShell(RegistroComandi& registro, Ospite& ospite);
