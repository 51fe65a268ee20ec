#pragma once

#include "Model/JsonCoding.h"

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <utility>

namespace lumera::WriterText {

// The first `count` user-perceived characters of a text.
QString leading(const QString& text, qsizetype count);

// User-perceived characters.
qsizetype length(const QString& text);

// The pieces between runs of white space (every Unicode white-space character), joined by
// one space.
QString squeezed(const QString& text);

// Trimmed of white space and line breaks at both ends.
QString trimmed(const QString& text);

// The first sentence of a text as the sentence segmenter finds it, trimmed; the whole
// trimmed text when no sentence is found.
QString firstSentence(const QString& text);

// A closed object of a reply format: every property required, in the order given, and
// nothing else allowed.
Json closedObject(std::initializer_list<std::pair<const char*, Json>> properties);
Json stringType();
Json arrayOf(Json items);

} // namespace lumera::WriterText
