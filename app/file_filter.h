#pragma once

#include <QString>

namespace kt::app {

// The open-picture dialog's filter, in the pairs form "text|patterns|...".
extern const char* const kPictureFilter;

// Turns a filter of "text|pattern;pattern|text|pattern" pairs into the
// file dialog's form "text (pattern pattern);;text (pattern)". A text that
// already names its patterns in brackets keeps them, with the semicolons
// between patterns written as blanks.
QString toDialogFilter(const QString& pairs);

}  // namespace kt::app
