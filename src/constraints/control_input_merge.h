// The constraints panel's blocks written into the "Input file" text, the control
// input the job writes as input.inp: between two comment lines of their own, so that
// writing again replaces them and the panel can tell whether the text still holds
// them ("Load settings" composes the text anew without them). xtb 6.5.1 reads a line
// from "#" on as a comment, and blank lines and comment lines between groups change
// nothing of what it reads.
//
// The section goes first in the text. xtb numbers the constraints of every $constrain
// group in the order it reads them, and the panel's $scan names its constraints by
// those numbers: constraints of the chemist's own further down must not come before
// them. Every other line stays as it is and in its order.
//
// The "Fix" and "Constrain" boxes of the window write templates for the chemist to fill
// in ("$fix", "    atoms: ", "$end"). One left unfilled gives way to the panel's blocks:
// an empty "distance:" line makes xtb report an error, and the panel's blocks say
// what is fixed and constrained. A template the chemist has filled in is their own and
// stays; xtb adds groups of the same name up, its constraints numbered after the
// panel's.
#pragma once

#include <QString>

#include <optional>

// The comment lines around the panel's section, without their line feeds.
inline constexpr char panelSectionStart[] = "# constraints panel (written anew from the panel)";
inline constexpr char panelSectionEnd[] = "# end of constraints panel";

// The text with the panel's earlier section taken out and `blocks` (controlBlocks(),
// each line ending with a line feed) put in first between the comment lines; when
// blocks is empty, the section is only taken out. Unfilled templates of the Fix and
// Constrain boxes are taken out when there are blocks to write.
QString writePanelBlocks(const QString &text, const QString &blocks);

// The blocks of the panel's section in the text, as they were written; none when the
// text holds no complete section.
std::optional<QString> panelBlocksIn(const QString &text);
