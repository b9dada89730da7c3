#pragma once

class QPainter;

// Whether a picture drawn once and then copied at a whole-pixel point lands on exactly the
// pixels that drawing it afresh with this painter would: a raster surface, whole-pixel offsets,
// nothing scaled, plain blending, full opacity, and the GUI thread (pixmaps live there).
bool copiaFedele(const QPainter* p);
