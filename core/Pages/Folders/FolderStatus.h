#pragma once

#include <QString>
#include <QStringView>
#include <array>

namespace lumera {

// What a file of a linked folder is, by its name alone.
namespace FolderStatus {

inline constexpr std::array<QStringView, 8> codeNames = {
    u"makefile", u"dockerfile",       u"rakefile",   u"gemfile",
    u"podfile",  u"package.resolved", u".gitignore", u".editorconfig"};

inline constexpr std::array<QStringView, 60> codeExtensions = {
    u"swift", u"py",   u"pyi",  u"js",    u"jsx", u"mjs",    u"cjs", u"ts",    u"tsx",
    u"go",    u"rs",   u"c",    u"h",     u"cc",  u"cpp",    u"hpp", u"m",     u"mm",
    u"java",  u"kt",   u"kts",  u"rb",    u"php", u"cs",     u"fs",  u"sh",    u"bash",
    u"zsh",   u"fish", u"pl",   u"lua",   u"r",   u"scala",  u"clj", u"ex",    u"exs",
    u"erl",   u"hs",   u"ml",   u"dart",  u"vue", u"svelte", u"sql", u"html",  u"css",
    u"scss",  u"less", u"json", u"yaml",  u"yml", u"toml",   u"xml", u"plist", u"gradle",
    u"ini",   u"cfg",  u"lock", u"proto", u"tf",  u"cmake"};

// The text after the last "." of a path's last component; empty when there is none, and for
// a name whose only "." leads it (".gitignore" names a file, not a type).
QStringView pathExtension(QStringView path);

// Whether a file counts as code: by its whole name, or by its extension.
bool isCode(QStringView path);

} // namespace FolderStatus

} // namespace lumera
