#pragma once

class Ospite;
class RegistroComandi;

// "ID_AnagraficaFornitori": the supplier registry; "ID_AnagraficaAzienda": the company data
// and lists. Each opens once; a second command brings the open window to the front.
void registraComandiAnagrafiche(RegistroComandi& registro, Ospite& ospite);
