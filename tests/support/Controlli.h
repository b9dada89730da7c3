#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

// The control of this type and object name inside a window; the test stops at once when
// it is missing, naming it.
template <class T>
T* trova(const QObject* dove, const char* nome) {
    T* w = dove->findChild<T*>(QString::fromLatin1(nome));
    if (!w) qFatal("manca il controllo %s", nome);
    return w;
}
