// The HTML subset of text fields: <p align>, <br>, <b>, <i>, <u>, <font face size
// color letterspacing kerning>, <a href target>, <li>, <textformat ...>, entities;
// and htmlText written back in the player's form (upper-case tags, one <P> or <LI>
// per paragraph, a full <FONT> per paragraph with nested ones for what changes).
#pragma once

#include <string>
#include <string_view>

#include "engine/text/formatted_text.h"
#include "engine/text/text_format.h"

namespace velmora::text {

struct HtmlOptions {
    bool multiline = true;       // <br>, </p> and </li> end a paragraph only then
    bool condenseWhite = false;  // runs of white space become one space, line breaks go
    bool dropBlankText = false;  // text between tags that is only white space is left out
};

// How a field of a movie of this SWF version reads HTML: movies before SWF 7 break lines
// whether or not the field is multiline, and leave out blank text between tags, as
// condenseWhite does too.
HtmlOptions FieldHtmlOptions(int swfVersion, bool multiline, bool condenseWhite);

// UTF-8 HTML -> formatted text, starting from `base` (a complete format).
FormattedText ParseHtml(std::string_view html, const TextFormat& base, const HtmlOptions& options);
// Formatted text -> UTF-8 HTML; `base` fills attributes the text leaves unset.
std::string WriteHtml(const FormattedText& text, const TextFormat& base);

// &amp; &lt; &gt; &quot; &apos; &nbsp; &#n; &#xh; decoded; unknown ones stay as written.
std::string DecodeEntities(std::string_view text);

}  // namespace velmora::text
