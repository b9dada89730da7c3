#pragma once

#include <QImage>
#include <QList>
#include <QString>

// Printed barcodes read back, for the tests of what the program prints.

// The pages of a PDF rasterised at a resolution (pdftoppm); empty when it cannot.
QList<QImage> pagine(const QString& pdf, int dpi);
// What a real decoder (zbarimg) reads in a picture: one line a barcode found.
QString decodifica(const QImage& img);
