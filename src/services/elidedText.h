#pragma once

#include <QString>

class QLabel;

// The text cut at the right with an ellipsis so it fits the label's current width in the label's font.
QString elidedText(const QString& text, const QLabel* label);
