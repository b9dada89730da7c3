#pragma once

class Ospite;
class RegistroComandi;

// "ID_Carico", "ID_Scarico": the counter; "ID_Visualizza": the movement log;
// "ID_VisualizzaCampionario": the collection statistics.
void registraComandiMagazzino(RegistroComandi& registro, Ospite& ospite);
