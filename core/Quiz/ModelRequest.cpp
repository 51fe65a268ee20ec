#include "Quiz/ModelRequest.h"

#include <nlohmann/json.hpp>

namespace lumera {

QString ToolEndpoint::token() const {
    return url.section('/', -1, -1, QString::SectionSkipEmpty);
}

QString ToolEndpoint::mcpConfig() const {
    Json server = Json::object();
    server["type"] = "http";
    server["url"] = url.toStdString();
    Json config = {{"mcpServers", {{"library", server}}}};
    return sortedCompactJson(config);
}

QString sortedCompactJson(const Json& value) {
    // The plain json type keeps its keys sorted; ordered_json keeps them as made.
    try {
        return QString::fromStdString(
            nlohmann::json(value).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace lumera
