#pragma once

class Ospite;
class RegistroComandi;

// "ID_Stampa": the label sheet, as a maximised data window that exists once.
void registraComandiEtichette(RegistroComandi& registro, Ospite& ospite);
