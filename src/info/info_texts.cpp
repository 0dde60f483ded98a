/*
 * Assembles the rich texts of the information windows from fixed literals and shared closing
 * parts. Each public function starts with its own main text, fills in any numbered markers with
 * links made by link(), and then appends closing parts whose markers are already filled. Nothing
 * is cached or shared between calls, so a caller may change the string it gets.
 */
#include "info_texts.h"

// The texts are Qt rich text (the HTML subset QLabel understands). Paragraph font
// sizes are set in the texts themselves. The source file is UTF-8, so the texts go
// through QString::fromUtf8 to keep the typographic quotes intact.

namespace infotexts {

namespace {

// Addresses that occur in more than one text are kept here, so a change reaches each place that
// shows them. The ones used a single time are written where they are needed.
const char *const projectSite = "https://tovalin.example.org";
const char *const xtbRepository = "https://github.com/grimme-lab/xtb";
const char *const xtbDocumentation = "https://xtb-docs.readthedocs.io/en/latest/";

// Shows the address itself as the link's text. One arg() call replaces both %1 markers, since it
// fills each occurrence of the lowest number. The address is read as Latin-1 and goes into the
// markup unescaped, so it must not contain a double quote or other characters that HTML treats
// specially.
QString link(const char *url)
{
    return QStringLiteral("<a href=\"%1\">%1</a>").arg(QString::fromLatin1(url));
}

// Closing lines shared by the three texts: where the publications about the program
// will be announced, an invitation to support it, and related web sites.
QString publicationNotice()
{
    // The literal is joined from pieces without anything added between them, so each piece that
    // ends inside a sentence needs its own trailing space.
    return QStringLiteral("<p style=\"font-size:12pt;\"><b>Publications describing Tovalin by "
                          "Velmora are forthcoming. Their references will be announced on the "
                          "project's web site: %1</b></p>")
        .arg(link(projectSite));
}

QString supportAndSites()
{
    // The links go in through a single arg() call, in the order of the marker numbers. That
    // replaces them in one pass, so a percent sign followed by digits inside an inserted address
    // is not taken for another marker, as it could be with chained calls. A further site needs
    // both a new marker and a new argument.
    return QStringLiteral(
               "<p style=\"font-size:12pt;\"><b>Please support the project: cite it, tell your "
               "colleagues about it and send us your suggestions through the project's web "
               "site.</b></p>"
               "<p style=\"font-size:12pt;\">Related web sites:<br/>"
               "Tovalin project: %1<br/>"
               "xtb source code and its developers: %2<br/>"
               "xtb documentation: %3<br/>"
               "Open Babel: %4<br/>"
               "Qt: %5</p>")
        .arg(link(projectSite), link(xtbRepository), link(xtbDocumentation),
             link("https://openbabel.org"), link("https://www.qt.io"));
}

} // namespace

QString instructions()
{
    // A raw string, so quotes and line breaks need no escaping, but a closing parenthesis directly
    // followed by a double quote would end it early. Line breaks in the source count as mere
    // spaces in rich text; a visible break needs <br/> or a new paragraph. Names of buttons,
    // menus, tabs and files are typed out here and have to be changed by hand when the program's
    // own change.
    QString text = QString::fromUtf8(R"(
<p style="font-size:12pt;"><b>GUI for the xTB Program by Velmora</b></p>

<p style="font-size:12pt;"><b>Short Instructions for Using Tovalin</b></p>

<p style="font-size:12pt;">Running an xtb calculation takes three steps:<br/>
- Load the structure you want to calculate.<br/>
- Choose the task and set the calculation parameters.<br/>
- Load the settings you have chosen and press the run button.<br/>
That is all: no command prompt is needed, just a few mouse clicks.</p>

<p style="font-size:12pt;"><b>Somewhat More Detailed Instructions</b></p>

<p style="font-size:12pt;"><b>Step 0: Define the xtb Path and copy “param_gfn0-xtb.txt” file</b><br/>
Before your first calculation, tell Tovalin where xtb is installed: open the File menu,
choose "Define xtb path" and select the folder that holds the xtb executable. Your choice
is stored in the file settings.ini (in the folder from which Tovalin is started) and is
used again every time you start the program, so this has to be done only once.<br/>
<b>Important notice:</b> calculations with GFN0-xTB need the parameter file
param_gfn0-xtb.txt. It comes with xtb in the share/xtb/ folder of the installation and
has to be copied into the folder that holds the xtb executable. For example, if xtb was
unpacked to /home/user/xtb-6.6.1, the file is found at
/home/user/xtb-6.6.1/share/xtb/param_gfn0-xtb.txt and has to be copied into
/home/user/xtb-6.6.1/bin, next to the xtb executable.<br/>
<br/>
<b>Step 1: Load Your Molecule(s)</b><br/>
Load one or more molecules with the "Load Structures" button in the upper left corner.
Their names appear in the "Loaded Structures" window. Click a name to select that
structure for setting up a calculation.<br/>
<br/>
<b>Step 2: Setting Up Your Calculation</b><br/>
Clicking a structure selects it; the details you set next and the command that is
generated belong to it. The details are set in the tabs in the middle of the window.
Depending on what you have already chosen, tabs and fields are enabled or disabled, so
that options that do not go together cannot be combined. For example, with the task
"Single Point Energy Calculations" the optimization frame is disabled.<br/>
<br/>
<b>Step 3: Naming the Job</b><br/>
Give every calculation a job name of its own. All output of a job is written to a new
folder named after the job, inside the folder that holds the structure file. If a folder
with that name already exists when you run the job, a warning asks whether you want to
go on with this name. Keep the structure selected while you set the details and name
the job.<br/>
<br/>
<b>Step 4: Loading the Settings and Running the Calculation</b><br/>
Press "Load Settings" to generate the main command. If your settings need an input file,
its content is shown in the "Input File" field. The structure has to be selected for the
command to be correct. Then start the calculation with "RUN JOB".<br/>
<br/>
<b>Step 5: Manual Setup of the Input File</b><br/>
Options that Tovalin does not offer can be added by editing the text of the input file
after the settings have been loaded.<br/>
<b>Important:</b> after editing the input file by hand, <b>do not</b> press "Load
Settings" again, as this generates the text anew from the controls and your changes are
lost. Press "RUN JOB" instead.<br/>
<br/>
<b>Step 6: Monitor the Progress of the Calculation</b><br/>
The name of a started job is listed under "Running Jobs". Click it to see the job's
output file, which is refreshed every second. xtb is fast, so a job may leave the list
very soon.</p>

<p style="font-size:12pt;">If Tovalin helps you in your work, please cite our
publications about it. This supports the further development of the project.</p>
)");
    // This text has no markers and goes through no arg() call, so a percent sign in it would be
    // shown as it stands. The links arrive with the two closing parts.
    text += publicationNotice();
    text += supportAndSites();
    return text;
}

QString citations()
{
    // The one marker is filled before the closing parts are appended, so arg() sees just this
    // literal. A literal percent sign followed by a digit must not be added to it, as it would be
    // taken for a marker.
    QString text = QString::fromUtf8(R"(
<p style="font-size:12pt;"><b>GUI for the xTB program by Velmora</b></p>

<p style="font-size:12pt;"><b>Instructions for Citations</b></p>

<p style="font-size:12pt;">If you use xTB for your calculations, please visit the web
site of the xtb developers to find out how to cite the xtb programs, methods and tools:
%1</p>

<p style="font-size:12pt;">If you use Tovalin to run your xTB calculations, please also
cite the publication in which Tovalin by Velmora is described.</p>
)")
                       .arg(link(xtbRepository));
    text += publicationNotice();
    text += supportAndSites();
    return text;
}

QString about()
{
    // The markers are numbered by their order in this text: %1 is the xtb repository, %2 the
    // documentation and %3 the project site. supportAndSites numbers the same addresses
    // differently, so a passage moved between the two needs its markers renumbered. The version
    // number and date are plain text, to be updated by hand with a release.
    QString text = QString::fromUtf8(R"(
<p style="font-size:14pt;"><b>GUI by Velmora for the xTB program</b></p>

<p style="font-size:12pt;">Welcome to the Tovalin program.<br/>
With this application you can easily set up, run and monitor calculations with the xTB
program.<br/>
<br/>
<b>Important:</b> by using this program you agree to the following rules:<br/>
1. Whoever uses the xtb program for calculations must cite the papers that describe the
xtb program and its methods. How to cite them is explained on the web pages of the xtb
developers, %1, and in the official xtb documentation, %2.<br/>
2. Whoever uses this program to set up and run xtb calculations must cite the paper that
introduces the project, and the papers that follow it. The first paper is in preparation;
its reference will be given on the project's web site, %3, as soon as it has
appeared.<br/>
Tutorials for Tovalin will be made available on the project's web site.</p>

<p style="font-size:12pt;"><b>Version info:</b><br/>
Version: 1.02<br/>
Version date: December 26th, 2023.<br/>
Version notice: Added functions to detect shell type of loaded molecule and to suggest the number of unpaired electrons</p>
)")
                       .arg(link(xtbRepository), link(xtbDocumentation), link(projectSite));
    // publicationNotice is left out here, because the second rule above already says where the
    // reference will be given.
    text += supportAndSites();
    return text;
}

} // namespace infotexts
