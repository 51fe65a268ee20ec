#pragma once

#include "Model/Block.h"
#include "Reading/FigurePage.h"

#include <QString>
#include <array>
#include <map>

namespace lumera {

// The closed page around a figure fragment, and the rules the web view that shows it loads
// under. The policy and the rule list are what keep a fragment in; nothing here tests it.
namespace FigurePage {

inline constexpr std::array<const char*, 5> colours{"gold", "teal", "plum", "moss", "rose"};
inline constexpr double width = 420;
inline constexpr double tallest = 1200;
inline constexpr const char* handler = "figure";
inline constexpr int stagger = 60; // milliseconds between shapes drawn in

// The Content-Security-Policy of a page: with scripts, inline and library scripts run; without,
// only the bridge script that carries the nonce.
QString policy(const QString& nonce, bool scripts);

QString document(const QString& source, const std::map<QString, QString>& variables,
                 const QString& fontFace, const QString& nonce, bool scripts, bool drawsIn,
                 bool staged, bool dark);

// The content-rule list as JSON text: block everything, then let the allowed hosts over
// https and local data through.
QString contentRules();

} // namespace FigurePage

// The fragment for a math, diagram or raw HTML block.
namespace EmbedPage {
QString source(Block::Embed kind, const QString& text, bool large);
}

} // namespace lumera
