#pragma once

class Ospite;
class RegistroComandi;

// "ID_AnagraficaProdotti": the product card.
void registraComandiCatalogo(RegistroComandi& registro, Ospite& ospite);
