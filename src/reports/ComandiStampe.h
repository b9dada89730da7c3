#pragma once

class Ospite;
class QWidget;
class RegistroComandi;

// "ID_StampeRiepilogative": the product lists; "ID_VisualGuadagni": the earnings summaries.
void registraComandiStampe(RegistroComandi& registro, Ospite& ospite);

// The product-list printing dialog, modal, centred on the screen; released when it closes.
void Stampe(QWidget* proprietario);
