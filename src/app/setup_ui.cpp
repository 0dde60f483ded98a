// Building the window once, in an order that keeps every handler from running
// while the window is put together: texts and initial selections come first, the
// connections after them.

#include "constraints/structure_constraints.h"
#include "dialogs.h"
#include "job_controls/backend_list.h"
#include "jobs/job_backends.h"
#include "jobs/job_model.h"
#include "jobs/job_monitor.h"
#include "ui_mainwindow.h"
#include "view/structure_view_window.h"
#include "view/view_warm_up.h"

// Containers come first because the later builders use them as parents; controls and menus follow,
// then the texts, which are written through the members set so far. Call it once per object, since
// every builder overwrites its members with new widgets.
void Ui_MainWindow::setupUi(QMainWindow *MainWindow)
{
    // Set unconditionally, so a replacement has to be assigned after setupUi returns.
    dialogs = &qtDialogs();

    if (MainWindow->objectName().isEmpty())
        MainWindow->setObjectName(QString::fromUtf8("MainWindow"));
    MainWindow->resize(1600, 931);

    buildSkeleton(MainWindow);
    buildMainPanel();

    verticalLayout_2->addWidget(frame_new);
    // The scroll area takes ownership of the contents widget, which buildSkeleton creates without
    // a parent. Its layout is already in place, as Qt asks before setWidget.
    scrollArea->setWidget(scrollAreaWidgetContents);
    verticalLayout->addWidget(scrollArea);
    MainWindow->setCentralWidget(centralwidget);

    buildMenus(MainWindow);
    retranslateUi(MainWindow);
    selectInitialSettings();

    connectHandlers(MainWindow);
    // Looks for slots of the main window named after its child objects. Ui_MainWindow is not a
    // QObject, so its own on_... methods are out of reach and depend on the explicit connections
    // in connectHandlers.
    QMetaObject::connectSlotsByName(MainWindow);
    QObject::connect(pushButton_2, &QPushButton::clicked, MainWindow,
                     [this] { get_command_button(); });
}

// Nests the containers from the outside in: central widget, scroll area, contents, then frame_new,
// which holds the whole panel. The pieces are only created here; setupUi puts them into their
// layouts after the panel is filled.
void Ui_MainWindow::buildSkeleton(QMainWindow *MainWindow)
{
    centralwidget = new QWidget(MainWindow);
    centralwidget->setObjectName(QString::fromUtf8("centralwidget"));
    verticalLayout = new QVBoxLayout(centralwidget);
    verticalLayout->setObjectName(QString::fromUtf8("verticalLayout"));
    scrollArea = new QScrollArea(centralwidget);
    scrollArea->setObjectName(QString::fromUtf8("scrollArea"));
    // Lets the contents grow with the window; when the window is smaller than their minimum size,
    // scroll bars appear instead.
    scrollArea->setWidgetResizable(true);
    scrollAreaWidgetContents = new QWidget();
    scrollAreaWidgetContents->setObjectName(QString::fromUtf8("scrollAreaWidgetContents"));
    scrollAreaWidgetContents->setEnabled(true);
    scrollAreaWidgetContents->setGeometry(QRect(0, 0, 1580, 867));
    verticalLayout_2 = new QVBoxLayout(scrollAreaWidgetContents);
    verticalLayout_2->setObjectName(QString::fromUtf8("verticalLayout_2"));
    frame_new = new QFrame(scrollAreaWidgetContents);
    frame_new->setObjectName(QString::fromUtf8("frame_new"));
    // The panel's controls have fixed positions and cannot reflow. This minimum makes the scroll
    // area scroll in a small window where the layout would otherwise shrink the frame and cut
    // controls off.
    frame_new->setMinimumSize(QSize(1530, 800));
    frame_new->setFrameShape(QFrame::StyledPanel);
    frame_new->setFrameShadow(QFrame::Raised);
}

// Creates menus and actions without any visible text; retranslateUi, which must follow, names
// them.
void Ui_MainWindow::buildMenus(QMainWindow *MainWindow)
{
    menubar = new QMenuBar(MainWindow);
    menubar->setObjectName(QString::fromUtf8("menubar"));
    menubar->setGeometry(QRect(0, 0, 1600, 22));
    menuFile = new QMenu(menubar);
    menuFile->setObjectName(QString::fromUtf8("menuFile"));
    menuAbout = new QMenu(menubar);
    menuAbout->setObjectName(QString::fromUtf8("menuAbout"));
    menuHelp = new QMenu(menubar);
    menuHelp->setObjectName(QString::fromUtf8("menuHelp"));
    MainWindow->setMenuBar(menubar);
    statusbar = new QStatusBar(MainWindow);
    statusbar->setObjectName(QString::fromUtf8("statusbar"));
    MainWindow->setStatusBar(statusbar);

    actionDefine_xtb_path = new QAction(MainWindow);
    actionDefine_xtb_path->setObjectName(QString::fromUtf8("actionDefine_xtb_path"));
    actionvelmora = new QAction(MainWindow);
    actionvelmora->setObjectName(QString::fromUtf8("actionvelmora"));
    actionHow_to_cite = new QAction(MainWindow);
    actionHow_to_cite->setObjectName(QString::fromUtf8("actionHow_to_cite"));
    actionInstructions = new QAction(MainWindow);
    actionInstructions->setObjectName(QString::fromUtf8("actionInstructions"));

    menuFile->addAction(actionDefine_xtb_path);
    menuFile->addSeparator();
    menuAbout->addAction(actionvelmora);
    menuAbout->addSeparator();
    menuAbout->addAction(actionHow_to_cite);
    menuHelp->addAction(actionInstructions);
    // Being a child of the menu bar does not show a menu: it appears only through its menuAction,
    // in the order added here.
    menubar->addAction(menuFile->menuAction());
    menubar->addAction(menuAbout->menuAction());
    menubar->addAction(menuHelp->menuAction());
}

// The connections, in the order in which Qt is to call the receivers of one signal.
// Each lambda's context is the main window, which lives on the GUI thread.
void Ui_MainWindow::connectHandlers(QMainWindow *MainWindow)
{
    // Each check box heading a frame makes it usable exactly while checked. The boxes
    // are all unchecked and the frames disabled here, so both agree from the start.
    const std::pair<QCheckBox *, QWidget *> gates[] = {
        {checkBox_9, frame_16},  {checkBox_7, frame_15}, {checkBox_6, frame_12},
        {checkBox_5, frame_11},  {checkBox_4, frame_4},  {checkBox_3, frame_3},
        {checkBox_20, frame_14}, {checkBox_2, frame_2},  {checkBox, frame},
    };
    for (const auto &[box, gated] : gates)
        QObject::connect(box, &QCheckBox::toggled, gated, &QWidget::setEnabled);

    QObject::connect(actionInstructions, &QAction::triggered, MainWindow,
                     [this] { show_instructions_info(); });
    QObject::connect(actionvelmora, &QAction::triggered, MainWindow,
                     [this] { show_velmora_info(); });
    QObject::connect(actionHow_to_cite, &QAction::triggered, MainWindow,
                     [this] { show_citations_info(); });

    // Reports emitted on watcher threads arrive queued on the GUI thread.
    process_ids.clear();
    job_monitor = new JobMonitor();
    QObject::connect(job_monitor, &JobMonitor::job_finished, MainWindow,
                     [this](const QString &jobName) { remove_job_from_list(jobName); });
    jobModel = new JobModel(MainWindow);
    backends = new JobBackends();
    QObject::connect(
        backends, &JobBackends::added, MainWindow,
        [this, MainWindow](JobBackend *backend) { connectBackend(MainWindow, backend); });
    addBackends(*backends, job_monitor);
    cpu_timer = startIndicatorTimer("cpu_timer", &Ui_MainWindow::update_cpu_usage);
    ram_timer = startIndicatorTimer("ram_timer", &Ui_MainWindow::update_ram_usage);
    hdd_timer = startIndicatorTimer("hdd_timer", &Ui_MainWindow::update_hdd_usage);

    QObject::connect(checkBox_2, &QCheckBox::stateChanged, MainWindow,
                     [this] { handleCheckBox2StateChange(); });
    frame_15->setEnabled(false);
    frame_16->setEnabled(false);
    QObject::connect(checkBox_7, &QCheckBox::stateChanged, MainWindow,
                     [this] { uncheckCheckBox9(); });
    QObject::connect(checkBox_9, &QCheckBox::stateChanged, MainWindow,
                     [this] { uncheckCheckBox7(); });
    tabWidget->setTabEnabled(mdSettingsPage, false);
    QObject::connect(comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), MainWindow,
                     [this] { on_comboBox_changed(); });
    QObject::connect(comboBox_2, QOverload<int>::of(&QComboBox::currentIndexChanged), MainWindow,
                     [this] { on_comboBox_2_changed(); });
    QObject::connect(listWidget_2, &QListWidget::itemClicked, MainWindow,
                     [this](QListWidgetItem *item) { display_job_content(item); });
    QObject::connect(pushButton_5, &QPushButton::clicked, MainWindow, [this] { stop_job(); });
    QObject::connect(pushButton_4, &QPushButton::clicked, MainWindow,
                     [this] { remove_selected_structure(); });
    QObject::connect(pushButton_3, &QPushButton::clicked, MainWindow,
                     [this] { run_xtb_calculation(); });
    QObject::connect(pushButton, &QPushButton::clicked, MainWindow, [this] { load_structure(); });
    QObject::connect(comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), MainWindow,
                     [this] { on_task_changed(); });
    QObject::connect(listWidget, &QListWidget::itemClicked, MainWindow,
                     [this](QListWidgetItem *item) { on_listWidgetItemClicked(item); });
    QObject::connect(comboBox_5, QOverload<int>::of(&QComboBox::currentIndexChanged), MainWindow,
                     [this] { updateComboBox5(); });
    QObject::connect(comboBox_6, QOverload<int>::of(&QComboBox::currentIndexChanged), MainWindow,
                     [this] { updateComboBox6(); });

    // A double click on a loaded structure also opens its view window; its two
    // clicks have already gone to the click handler above, as before.
    auto *structureViews = new StructureViewWindows(MainWindow);
    QObject::connect(listWidget, &QListWidget::itemDoubleClicked, structureViews,
                     [this, structureViews](QListWidgetItem *item) {
                         structureViews->open(item->text(), *dialogs);
                     });
    // The structures' constraints panels write into the "Input file" editor through
    // the window, and follow what the editor holds of them.
    StructureConstraints &constraints = structureViews->constraints();
    QObject::connect(&constraints, &StructureConstraints::writeAsked, MainWindow,
                     [this, &constraints](const QString &path, int atomCount) {
                         writeConstraintsIntoInput(constraints, path, atomCount);
                     });
    QObject::connect(textEdit_5, &QTextEdit::textChanged, &constraints, [this, &constraints] {
        constraints.takeInputText(textEdit_5->toPlainText());
    });
    // A second after start-up, the first opening of a 3D view is prepared for, in a
    // helper process (view/view_warm_up.h).
    new ViewWarmUp(MainWindow);
}

// A timer that refreshes one resource indicator from the event loop on, until the
// window goes.
QTimer *Ui_MainWindow::startIndicatorTimer(const char *name, void (Ui_MainWindow::*refresh)())
{
    // Owned by centralwidget, which deletes the timer with itself; the returned pointer is only
    // for access.
    auto *timer = new QTimer(centralwidget);
    timer->setObjectName(QString::fromUtf8(name));
    // With centralwidget as context, the connection ends when that widget goes. The method pointer
    // lets one function serve all three indicators.
    QObject::connect(timer, &QTimer::timeout, centralwidget,
                     [this, refresh] { (this->*refresh)(); });
    // Repeats every 500 ms and fires first after that interval, not at once, so nothing is
    // refreshed during the first half second.
    timer->start(indicatorRefreshMs);
    return timer;
}
