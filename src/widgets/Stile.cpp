/*
 * Answers one style hint itself, the password character, and passes all the others to the base
 * style.
 */
#include "widgets/Stile.h"

Stile::Stile(QStyle* base) : QProxyStyle(base) {}

int Stile::styleHint(StyleHint hint, const QStyleOption* opzione, const QWidget* widget,
                     QStyleHintReturn* ritorno) const {
    if (hint == SH_LineEdit_PasswordCharacter) return '*';
    return QProxyStyle::styleHint(hint, opzione, widget, ritorno);
}
