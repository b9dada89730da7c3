#pragma once

class Ospite;
class RegistroComandi;

// "ID_Scadenze": the deadlines due, with a message when there are none.
void registraComandiStrumenti(RegistroComandi& registro, Ospite& ospite);
