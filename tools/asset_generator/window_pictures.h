#pragma once
// The windows' own pictures and the default portrait.

#include <QImage>

QImage DrawDefaultPhoto();                          // 72 x 84
QImage DrawWindowBackground();                      // 800 x 600 seascape
QImage DrawIcon();                                  // 32 x 32, with alpha for the mask
QImage DrawTitleBar();                              // 68 x 27
QImage DrawButton(int width, int kind, bool over);  // kind: 0 minimise, 1 maximise, 2 close
QImage DrawUpdateEmblem();                          // 20 x 20
