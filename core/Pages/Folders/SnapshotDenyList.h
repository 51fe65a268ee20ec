#pragma once

#include <QString>
#include <QStringView>
#include <array>

namespace lumera {

// Files and folders of a linked folder that are never read at all: credentials, keys and the
// folders that hold them. Names and patterns are lower case; "*" is the only wildcard.
namespace SnapshotDenyList {

inline constexpr std::array<QStringView, 8> folders = {
    u".aws", u".ssh", u".gnupg", u".kube", u".docker", u".claude", u".secrets", u"secrets"};

inline constexpr std::array<QStringView, 30> files = {u".env",
                                                      u".env.*",
                                                      u"*.env",
                                                      u".envrc",
                                                      u"*.pem",
                                                      u"*.key",
                                                      u"*.p12",
                                                      u"*.pfx",
                                                      u"*.ppk",
                                                      u"*.keystore",
                                                      u"*.jks",
                                                      u"*.mobileprovision",
                                                      u"id_rsa*",
                                                      u"id_dsa*",
                                                      u"id_ecdsa*",
                                                      u"id_ed25519*",
                                                      u".npmrc",
                                                      u".pypirc",
                                                      u".netrc",
                                                      u".git-credentials",
                                                      u".pgpass",
                                                      u".mcp.json",
                                                      u"credentials",
                                                      u"credentials.*",
                                                      u"secret.*",
                                                      u"secrets.*",
                                                      u"service-account*.json",
                                                      u"*.tfstate",
                                                      u"*.tfstate.*",
                                                      u"*.tfvars"};

// Whether a "/"-separated path (normally relative to the linked folder) must not be read:
// a folder on the way is one of `folders`, or the file name matches one of `files`.
bool denies(QStringView path);
// A name against one pattern, where "*" stands for any run of characters.
bool matches(QStringView name, QStringView pattern);
// Whether a lower-cased folder name is one of `folders`.
bool deniesFolder(QStringView lowerName);

} // namespace SnapshotDenyList

} // namespace lumera
