#pragma once

#include <QIcon>
#include <QPixmap>

// The program's own small pictures, drawn rather than shipped so that they stay sharp at
// any screen scale.

// The program's icon: the main window's, and the one the splash and about windows show.
QIcon iconaProgramma();
// The same icon with its colours swapped: the about box blinks between the two.
QIcon iconaProgrammaAccesa();
// The start-up password window's two pictures, 32 by 32: a closed and an open padlock.
QPixmap lucchetto(bool aperto);
