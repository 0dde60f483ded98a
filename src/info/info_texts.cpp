#include "info_texts.h"

namespace infotexts {

QString instructions()
{
    return QStringLiteral("<p>Instructions</p>");
}

QString citations()
{
    return QStringLiteral("<p>Citations</p>");
}

QString about()
{
    return QStringLiteral("<p>About</p>");
}

} // namespace infotexts
