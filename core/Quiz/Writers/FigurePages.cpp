/*
 * Assembles the HTML text a web view shows for a figure, and the loading rules around it.
 * EmbedPage::source writes the fragment for a math, Mermaid or raw HTML block;
 * FigurePage::document wraps a fragment with a policy, the colour variables, the styles and the
 * bridge script. The bridge is a fixed string, so its settings travel in a small JSON object named
 * BRIDGE, written just before it. The policy and the content rules both draw on FigurePage::hosts,
 * so a host added there is let through by both. The functions return plain strings and keep no
 * changing state between calls.
 */
#include "Quiz/Writers/FigurePages.h"

#include "Model/JsonCoding.h"
#include "Reading/TextPattern.h"

#include <QStringList>

namespace lumera {

namespace {

// The names --sans and --ink are declared by the :root rule that document() builds, so its
// variables must include them. Setting fill to currentColor lets a shape with no fill of its own
// inherit the ink colour instead of SVG's default black, which would vanish on a dark page. The
// wait rule hides the body's children until the bridge takes the class off at load.
const QString baseStyle = QStringLiteral(
    "html, body { margin: 0; background: transparent; overflow: hidden; } body { font-family: "
    "var(--sans); color: var(--ink); -webkit-font-smoothing: antialiased; -webkit-user-select: "
    "none; user-select: none; cursor: default; } body.wait > * { visibility: hidden; } svg { "
    "display: block; max-width: 100%; height: auto; overflow: visible; color: var(--ink); fill: "
    "currentColor; }");
// Has to follow baseStyle in the style element: the selectors are the same, so the later rule wins
// and turns overflow from hidden back to auto.
const QString stagedStyle = QStringLiteral(
    " html, body { height: 100%; overflow: auto; } svg { max-height: 100vh; margin: 0 auto; }");

// Reports the figure's height and the sentences under the pointer, repairs colours that would
// vanish against the page, and draws the shapes in once after load.
const QString bridgeScript = QStringLiteral(R"JS(
(() => {
  const handlers = window.webkit && window.webkit.messageHandlers;
  const handler = handlers && handlers[BRIDGE.handler];
  const post = (message) => { if (handler) handler.postMessage(message); };
  for (const element of document.querySelectorAll('[data-cite]')) {
    element.addEventListener('pointerenter', () =>
      post({kind: 'cite', ids: element.getAttribute('data-cite').split(/\s+/).filter(Boolean)}));
    element.addEventListener('pointerleave', () => post({kind: 'cite', ids: []}));
  }
  const height = () => post({kind: 'height', h: Math.ceil(document.documentElement.getBoundingClientRect().height)});
  new ResizeObserver(height).observe(document.documentElement);
  const channels = (colour) => (colour.match(/[\d.]+/g) || []).map(Number);
  const lost = (colour) => {
    const c = channels(colour);
    if (c.length < 3) return false;
    const alpha = c.length > 3 ? c[3] : 1;
    if (alpha < 0.5) return false;
    const [r, g, b] = c;
    if (Math.max(r, g, b) - Math.min(r, g, b) > 40) return false;
    const mean = (r + g + b) / 3;
    return BRIDGE.dark ? mean < 70 : mean > 235;
  };
  const legible = () => {
    for (const element of document.body.querySelectorAll('*')) {
      if (element.closest('mask, clipPath, script, style')) continue;
      const style = getComputedStyle(element);
      const isSVG = element instanceof SVGElement;
      const carriesWords = !isSVG || element.tagName === 'text' || element.tagName === 'tspan';
      if (!BRIDGE.dark && carriesWords) continue;
      if (isSVG) {
        if (lost(style.fill)) element.style.fill = 'var(--ink)';
        if (lost(style.stroke)) element.style.stroke = 'var(--ink)';
      } else if (lost(style.color)) {
        element.style.color = 'var(--ink)';
      }
    }
  };
  const drawIn = () => {
    const shapes = [...document.querySelectorAll('svg path, svg line, svg polyline, svg polygon, svg rect, svg circle, svg ellipse')]
      .filter((shape) => !shape.closest('defs, marker, clipPath, mask, pattern, symbol') && shape.getClientRects().length);
    shapes.forEach((shape, i) => {
      const delay = i * BRIDGE.stagger;
      const style = getComputedStyle(shape);
      const stroked = style.stroke !== 'none' && parseFloat(style.strokeWidth) > 0;
      const dashed = style.strokeDasharray !== 'none';
      if (stroked && !dashed && typeof shape.getTotalLength === 'function') {
        const length = shape.getTotalLength();
        const marker = shape.getAttribute('marker-end');
        if (marker) shape.removeAttribute('marker-end');
        shape.style.strokeDasharray = length;
        const trace = shape.animate([{strokeDashoffset: length}, {strokeDashoffset: 0}],
          {duration: 260, delay, easing: 'cubic-bezier(.42,0,.58,1)', fill: 'backwards'});
        trace.onfinish = () => { shape.style.strokeDasharray = ''; if (marker) shape.setAttribute('marker-end', marker); };
      } else if (stroked) {
        shape.animate([{opacity: 0}, {opacity: 1}], {duration: 240, delay, easing: 'ease-out', fill: 'backwards'});
      }
      if (style.fill !== 'none')
        shape.animate([{fillOpacity: 0}, {fillOpacity: 1}],
          {duration: 300, delay: delay + (stroked ? 220 : 0), easing: 'ease-out', fill: 'backwards'});
    });
    const after = shapes.length * BRIDGE.stagger + 120;
    const words = [...document.querySelectorAll('svg text'),
      ...[...document.body.children].filter((child) => !['svg', 'script', 'style'].includes(child.tagName.toLowerCase()))];
    for (const element of words)
      element.animate([{opacity: 0}, {opacity: 1}], {duration: 320, delay: after, easing: 'ease-out', fill: 'backwards'});
  };
  window.addEventListener('load', () => {
    document.body.classList.remove('wait');
    legible();
    height();
    if (BRIDGE.draw) drawIn();
  });
})();
)JS");

// CSP separates its sources by spaces. The scheme is written out so that plain http to the same
// host does not match.
QString hostList() {
    QStringList hosts;
    for (std::string_view host : FigurePage::hosts)
        hosts << QStringLiteral("https://") + QString::fromUtf8(host);
    return hosts.join(' ');
}

// The ampersand is replaced first; were it last, the & of a fresh &lt; would be escaped again. For
// example, a<b&c becomes a&lt;b&amp;c. Quotes are left alone, so the result suits text between
// tags but not an attribute value.
QString escaped(const QString& text) {
    QString result = text;
    return result.replace('&', QStringLiteral("&amp;"))
        .replace('<', QStringLiteral("&lt;"))
        .replace('>', QStringLiteral("&gt;"));
}

// Styles the raw text while it stands in for the drawing. The !important flags beat the centring
// that .math and .mermaid set, so the source reads from the top left until the page's script
// removes the class.
const QString sourceStyle = QStringLiteral(
    ".source { font: 12px/1.5 var(--mono); color: var(--muted); white-space: pre-wrap; overflow: "
    "hidden; align-items: flex-start !important; justify-content: flex-start !important; }");
// The math and Mermaid fragments load their library from here, so this host has to be among
// FigurePage::hosts, or the policy and the content rules both stop the request.
const QString scriptHost = QStringLiteral("https://cdn.jsdelivr.net");

} // namespace

// The nonce goes unused when scripts is true. The two forms stay apart because a browser ignores
// 'unsafe-inline' once a nonce is in the list, which would stop the fragment's own scripts. What
// has no directive of its own, such as frames, falls to default-src 'none', and connect-src 'none'
// refuses fetch even to the listed hosts.
QString FigurePage::policy(const QString& nonce, bool scripts) {
    const QString hosts = hostList();
    return QStringLiteral("default-src 'none'; style-src 'unsafe-inline' ") + hosts +
           QStringLiteral("; font-src data: ") + hosts + QStringLiteral("; img-src data: blob: ") +
           hosts + QStringLiteral("; media-src data: blob:; ") +
           QStringLiteral("connect-src 'none'; worker-src blob:; form-action 'none'; base-uri 'none'; ") +
           QStringLiteral("script-src ") +
           (scripts ? QStringLiteral("'unsafe-inline' 'wasm-unsafe-eval' blob: ") + hosts
                    : QStringLiteral("'nonce-") + nonce + '\'');
}

// The source, the variable values and fontFace are inserted as they are, unescaped. The nonce is
// used twice, in the policy and on the bridge's script tag, and the two must match for the bridge
// to run when scripts is false. Likewise drawsIn sets both the wait class and BRIDGE.draw.
QString FigurePage::document(const QString& source, const std::map<QString, QString>& variables,
                             const QString& fontFace, const QString& nonce, bool scripts,
                             bool drawsIn, bool staged, bool dark) {
    // The flags ignore case and let the dot cross line breaks. The lazy .*? stops at the nearest
    // closing tag, so what stands between two script elements survives.
    static const TextPattern scriptElement(QStringLiteral(R"((?is)<script\b.*?</script\s*>)"));
    const QString shown = scripts ? source : scriptElement.replaceAll(source, QString());
    // Names come without their dashes: the pair ink and #222 becomes --ink: #222; in the :root
    // rule.
    QStringList declarations;
    for (const auto& [name, value] : variables) // a map keeps the names sorted
        declarations << QStringLiteral("--") + name + QStringLiteral(": ") + value + ';';
    const QString root = QStringLiteral(":root { ") + declarations.join(' ') + QStringLiteral(" }");
    Json bridge = Json::object();
    // When true, the shapes are animated at load, once the wait class is off. The animations fill
    // backwards, so a shape holds its hidden first frame through its delay instead of flashing up.
    bridge["draw"] = drawsIn;
    // Picks which greys the bridge repaints in ink: near-black ones, mean below 70, on a dark
    // page, and near-white ones, mean above 235, on a light page, where words are skipped. On a
    // dark page rgb(20,20,20) is repainted, while rgb(200,30,30) is kept because its channels
    // differ by more than 40.
    bridge["dark"] = dark;
    // Shape i starts after i times this delay, and the words follow the shapes: ten shapes at 60
    // start between 0 and 540 ms, and the text fades in from 10 * 60 + 120 = 720 ms.
    bridge["stagger"] = stagger;
    // The bridge looks up its WebKit message handler under this name, so the web view must
    // register the same one. Where none is found, posting does nothing and the page still shows.
    bridge["handler"] = handler;
    // The order matters. The policy tag precedes the styles and the fragment, because a policy in
    // a meta tag governs only what comes after it. The bridge comes last, so that the fragment's
    // elements exist when it attaches its pointer listeners to the data-cite parts.
    return QStringLiteral("<!doctype html><html><head>") +
           QStringLiteral("<meta charset=\"utf-8\">") +
           QStringLiteral("<meta http-equiv=\"Content-Security-Policy\" content=\"") +
           policy(nonce, scripts) + QStringLiteral("\">") +
           QStringLiteral("<meta http-equiv=\"x-dns-prefetch-control\" content=\"off\">") +
           QStringLiteral("<style>") + fontFace + root + baseStyle +
           (staged ? stagedStyle : QString()) + QStringLiteral("</style></head>") +
           QStringLiteral("<body class=\"") + (drawsIn ? QStringLiteral("wait") : QString()) +
           QStringLiteral("\">") + shown + QStringLiteral("<script nonce=\"") + nonce +
           QStringLiteral("\">const BRIDGE = ") + QString::fromStdString(JsonCoding::compact(bridge)) +
           ';' + bridgeScript + QStringLiteral("</script></body></html>");
}

// Rules apply in order, and ignore-previous-rules cancels the earlier ones for a matching address.
// The block rule must therefore stay first; put last, it would block the allowed hosts too.
QString FigurePage::contentRules() {
    QStringList patterns;
    // The dots are escaped because url-filter is a regular expression. The closing slash ends the
    // host name: without it, a longer name that merely begins with an allowed one would match as
    // well.
    for (std::string_view host : hosts)
        patterns << QStringLiteral("^https://") +
                        QString::fromUtf8(host).replace('.', QStringLiteral("\\.")) + '/';
    patterns << QStringLiteral("^data:") << QStringLiteral("^about:") << QStringLiteral("^blob:");
    Json rules = Json::array();
    rules.push_back({{"trigger", {{"url-filter", ".*"}}}, {"action", {{"type", "block"}}}});
    for (const QString& pattern : patterns)
        rules.push_back({{"trigger", {{"url-filter", pattern.toStdString()}}},
                         {"action", {{"type", "ignore-previous-rules"}}}});
    return QString::fromStdString(JsonCoding::compact(rules));
}

// The math and Mermaid fragments draw by script, so their page has to be built with scripts true;
// otherwise document() strips the scripts and the reader sees the source text.
QString EmbedPage::source(Block::Embed kind, const QString& text, bool large) {
    switch (kind) {
    // The formula goes in escaped, and textContent hands KaTeX the original characters back. The
    // source class is removed only after render returns: if the library did not load, the name
    // katex throws, the catch swallows it and the raw formula stays readable. A formula KaTeX
    // cannot parse does not throw, because throwOnError is false.
    case Block::Embed::math: {
        const QString path = scriptHost + QStringLiteral("/npm/katex@0.16/dist/katex.min");
        return QStringLiteral("<link rel=\"stylesheet\" href=\"") + path + QStringLiteral(".css\">") +
               QStringLiteral("<style>") + sourceStyle +
               QStringLiteral(" .math { height: 100%; display: flex; align-items: center; "
                              "justify-content: center; color: var(--ink); font-size: ") +
               (large ? QStringLiteral("2.2em") : QStringLiteral("1.15em")) +
               QStringLiteral("; } .math .katex-display { margin: 0; }</style>") +
               QStringLiteral("<div class=\"math source\">") + escaped(text) + QStringLiteral("</div>") +
               QStringLiteral("<script src=\"") + path + QStringLiteral(".js\"></script>") +
               QStringLiteral(
                   "<script>try { const math = document.querySelector('.math'); "
                   "katex.render(math.textContent, math, {displayMode: true, throwOnError: false}); "
                   "math.classList.remove('source'); } catch (error) {}</script>");
    }
    // Mermaid's own start on load is off, since the script renders the text itself and swaps the
    // result in; if that fails, the source stays. Theme colours are read as computed values
    // because Mermaid calculates with them and cannot use a var() reference. The fill: none undoes
    // the currentColor fill of baseStyle, which would otherwise reach connecting lines that set no
    // fill.
    case Block::Embed::mermaid:
        return QStringLiteral("<style>") + sourceStyle +
               QStringLiteral(" .mermaid { margin: 0; height: 100%; display: flex; align-items: "
                              "center; justify-content: center; } .mermaid svg { max-width: 100%; "
                              "max-height: 100%; height: auto; fill: none; } ") +
               (large ? QStringLiteral(".mermaid svg { width: 100%; height: 100%; max-width: 100% "
                                       "!important; }")
                      : QString()) +
               QStringLiteral("</style><pre class=\"mermaid source\">") + escaped(text) +
               QStringLiteral("</pre><script src=\"") + scriptHost +
               QStringLiteral("/npm/mermaid@11/dist/mermaid.min.js\"></script>") +
               QStringLiteral(R"JS(<script>(async () => { try {
  const css = getComputedStyle(document.documentElement);
  const v = (name) => css.getPropertyValue('--' + name).trim();
  mermaid.initialize({startOnLoad: false, securityLevel: 'strict', theme: 'base', fontFamily: v('sans'),
    themeVariables: {primaryColor: v('gold'), primaryTextColor: v('ink'), primaryBorderColor: v('ink'),
      lineColor: v('ink'), textColor: v('ink'), secondaryColor: v('teal'), tertiaryColor: v('moss'), fontSize: '14px'}});
  const pre = document.querySelector('.mermaid');
  const { svg } = await mermaid.render('drawn', pre.textContent);
  pre.classList.remove('source');
  pre.innerHTML = svg;
  const style = document.createElementNS('http://www.w3.org/2000/svg', 'style');
  style.textContent = '.node rect, .node polygon, .node circle, .node ellipse, .node path, .actor, .cluster rect, .note, .classGroup rect, .entityBox, .stateGroup rect, .state-note rect, rect.task { fill: var(--gold-soft) !important; stroke: var(--ink) !important; } .edgeLabel, .edgeLabel p, .labelBkg { background: var(--page, transparent) !important; }';
  const drawn = pre.querySelector('svg');
  drawn.insertBefore(style, drawn.firstChild);
} catch (error) {} })();</script>)JS");
    // The block is markup already, so it passes unescaped. When large, an svg directly under the
    // body is stretched to the view; this rule beats the height: auto of baseStyle because its
    // selector is more specific.
    case Block::Embed::html:
        if (!large) return text;
        return QStringLiteral("<style>html, body { height: 100%; } body > svg { width: 100%; height: "
                              "100%; max-height: 100vh; }</style>") +
               text;
    }
    // A kind that matches no case comes back as its own text, unescaped.
    return text;
}

} // namespace lumera
