/*
 * Runs the main window of an asset register: a grid fed by AsetGridModel, status panels,
 * depreciation totals, and the menus and toolbar. The window's reloads go through Baca_Aset, which
 * queries with the search text, checked sort, show-deleted switch and room filter, then refreshes
 * panels, totals, hint and command states. Most commands are free functions given a CommandContext
 * from context(), whose callbacks lead back into Baca_Aset and setOrganisasi. Objects with the
 * "menulis" property switch off together while the register is read-only. Row, RowCount and Cells
 * give a 1-based grid view with the header as row 0.
 */
#include "formmain.h"
#include "ui_formmain.h"

#include "commands/commands.h"
#include "core/ruang.h"
#include "core/formats.h"
#include "core/keyfilter.h"
#include "core/serverregister.h"
#include "core/pembatalan.h"
#include "formbantuan.h"
#include "gridview.h"
#include "icons.h"
#include "reportcommand.h"
#include "ui/dialogs.h"
#include "ui/layar.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTime>
#include <QSettings>
#include <QShortcut>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>

namespace {
// Designed widths, indexed by column; the constructor raises any width narrower than its header
// text.
const int kColumnWidths[AsetGridModel::ColumnCount] = {51,  38,  110, 93, 88, 174, 85,
                                                       113, 169, 89,  85, 81, 80,  73};
// Panels 0 and 2 hold the fixed words Total and Nilai. Panels 1 and 3 hold the count and value
// that Baca_Aset writes. Panel 4 holds the current asset's room and condition or reload news.
const int kPanelWidths[5] = {50, 100, 50, 150, 50};
// These are the columns fitMoneyColumns may widen to fit amounts.
const AsetGridModel::Column kMoneyColumns[] = {
    AsetGridModel::ColHarga,       AsetGridModel::ColDepresiasi1, AsetGridModel::ColDepresiasi2,
    AsetGridModel::ColDepresiasi3, AsetGridModel::ColDepresiasi4, AsetGridModel::ColDepresiasi5};
// QSettings keys for the saved geometry, the maximised flag and the comma-separated column widths.
const QString kKeyGeometri = QStringLiteral("jendela/utama/geometri");
const QString kKeyMaksimal = QStringLiteral("jendela/utama/maksimal");
const QString kKeyKolom = QStringLiteral("jendela/utama/kolom");

// Lets the window adjust how each cell is drawn.
class GridCanvas : public QStyledItemDelegate
{
public:
    // The form is not owned; it supplies per-cell colours through sgridDataPrepareCanvas.
    GridCanvas(const TFormMain *form, QObject *parent) : QStyledItemDelegate(parent), m_form(form)
    {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        // The copy gets the form's colours here too, since the overridden initStyleOption runs.
        initStyleOption(&opt, index);
        const QWidget *widget = opt.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        // Anything plainLine rejects goes to the style whole, text included.
        if (!plainLine(opt)) {
            style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
            return;
        }
        // The style lays the text out twice per cell, which is most of what a
        // repaint of the grid costs. It draws the background, selection and
        // focus as before; the one line of text is drawn here the way the
        // style places it.
        const QString text = opt.text;
        // With no text, the style paints only background, selection and focus; the text is drawn
        // below.
        opt.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

        // The inset is the focus-frame margin plus one pixel on each side, matching where the
        // style puts item text.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget)
                               .adjusted(margin, 0, -margin, 0);
        QTextLayout layout;
        // layLine returns the width the text needs; when that exceeds the area, the layout is
        // redone with elided text. Example: 150 pixels of text in a 100-pixel area is elided to
        // fit and laid out again.
        if (layLine(layout, text, opt, area.width()) > area.width())
            layLine(layout,
                    QFontMetrics(opt.font).elidedText(text, opt.textElideMode, area.width()), opt,
                    area.width());
        // Centred by whole pixels, as the style centres its layout.
        const int top =
            area.top() + (area.height() - layout.boundingRect().size().toSize().height()) / 2;

        QPalette::ColorGroup group = QPalette::Disabled;
        // The group is Disabled unless the widget (or, without one, the option state) is enabled;
        // then it is Normal for an active window and Inactive otherwise.
        if (widget ? widget->isEnabled() : bool(opt.state & QStyle::State_Enabled))
            group = opt.state & QStyle::State_Active ? QPalette::Normal : QPalette::Inactive;
        painter->save();
        // Clipping keeps a long line inside its cell.
        painter->setClipRect(opt.rect);
        // Selected cells use HighlightedText, which sgridDataPrepareCanvas may have set to the
        // model's colour.
        painter->setPen(opt.palette.color(group, opt.state & QStyle::State_Selected
                                                     ? QPalette::HighlightedText
                                                     : QPalette::Text));
        layout.draw(painter, QPointF(area.left(), top));
        painter->restore();
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The form adjusts the option after the base fills it, so its colours override the
        // defaults.
        QStyledItemDelegate::initStyleOption(option, index);
        m_form->sgridDataPrepareCanvas(option, index);
    }

private:
    // A cell the text drawing above matches the style on: text only, in one
    // line, not being edited, without the focus frame (which the style draws
    // over the text).
    static bool plainLine(const QStyleOptionViewItem &opt)
    {
        // Any feature besides display text and the alternating row, such as an icon or a check
        // box, needs the style's own drawing.
        if (opt.features & ~(QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::Alternate))
            return false;
        // Empty, edited or focused cells, and text that is not centred vertically, are also left
        // to the style.
        if (opt.text.isEmpty() || opt.state & (QStyle::State_Editing | QStyle::State_HasFocus) ||
            !(opt.displayAlignment & Qt::AlignVCenter))
            return false;
        // Control characters and line or paragraph separators would lay out differently in a
        // single manual line, so such text goes to the style.
        for (const QChar c : opt.text) {
            const char16_t u = c.unicode();
            if (u < 0x20 || (u >= 0x7f && u < 0xa0) || u == QChar::LineSeparator ||
                u == QChar::ParagraphSeparator)
                return false;
        }
        return true;
    }

    // Lays text out in one line of the given width as the style does; gives
    // the width the text needs.
    static qreal layLine(QTextLayout &layout, const QString &text, const QStyleOptionViewItem &opt,
                         int width)
    {
        QTextOption option;
        // ManualWrap keeps the text on one line whatever its width; the alignment is mirrored for
        // right-to-left text.
        option.setWrapMode(QTextOption::ManualWrap);
        option.setTextDirection(opt.direction);
        option.setAlignment(QStyle::visualAlignment(opt.direction, opt.displayAlignment));
        layout.setText(text);
        layout.setFont(opt.font);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(width);
        line.setPosition(QPointF(0, 0));
        layout.endLayout();
        // The layout stays filled, ready for paint to draw it.
        return line.naturalTextWidth();
    }

private:
    const TFormMain *m_form;
};

#ifdef Q_OS_WIN
// The About box joins its lines with the platform's line ending.
const QString kLineBreak = QStringLiteral("\r\n");
#else
const QString kLineBreak = QStringLiteral("\n");
#endif
} // namespace

TFormMain::TFormMain(QWidget *parent)
    : QMainWindow(parent), MemDataset1(reportFeedFields()), ui(std::make_unique<Ui::TFormMain>())
{
    ui->setupUi(this);

    // Both reports read through the same dataset wrapper over MemDataset1.
    frDBDataSet1.setDataSet(&MemDataset1);
    frReport1.setDataSet(&frDBDataSet1);
    frReport2.setDataSet(&frDBDataSet1);

    QFont searchFont = ui->edCari->font();
    searchFont.setPixelSize(16);
    ui->edCari->setFont(searchFont);

    ui->SpeedButton1->setIcon(Icons::cari());
    ui->SpeedButton2->setIcon(Icons::tambah());
    ui->SpeedButton3->setIcon(Icons::cetak());
    ui->SpeedButton4->setIcon(Icons::barcode());
    ui->MenuCari->setIcon(Icons::cari());
    ui->MenuTambahAset->setIcon(Icons::tambah());
    ui->MenuKeluar->setIcon(Icons::keluar());
    ui->MenuCetakDaftar->setIcon(Icons::cetak());
    ui->MenuCetakBarcode->setIcon(Icons::barcode());

    ui->StatusBar1->setFixedHeight(23);
    // Panels are created in index order and addWidget places them left to right, so m_panels[i] is
    // the i-th panel from the left.
    for (int i = 0; i < 5; ++i) {
        m_panels[i] = new QLabel(this);
        m_panels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        m_panels[i]->setFixedWidth(kPanelWidths[i]);
        ui->StatusBar1->addWidget(m_panels[i]);
    }
    m_panels[0]->setText(QStringLiteral("Total"));
    m_panels[2]->setText(QStringLiteral("Nilai"));

    m_model = new AsetGridModel(this);
    GridView *grid = ui->sgridData;
    grid->setModel(m_model);
    // The views do not own their delegate; the grid's parent does, and
    // deletes the views before it.
    auto *canvas = new GridCanvas(this, grid->parent());
    grid->setItemDelegate(canvas);
    // One delegate serves both views, so the fixed view's cells and the scrolling cells draw
    // alike.
    grid->fixedView()->setItemDelegate(canvas);
    // The text key set; Enter runs the search.
    ui->edCari->setValidator(new KeyFilter(KeyFilter::isTextKey, ui->edCari));
    // Enter in the search box fires the same action as the menu, so the action's slot and error
    // guard apply.
    connect(ui->edCari, &QLineEdit::returnPressed, ui->MenuCari, &QAction::trigger);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Every row is the font height plus 6 pixels, and users cannot resize rows.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->horizontalHeader()->setHighlightSections(false);
    // Headers show whole ("Tgl. Pembelian" is wider than its column).
    for (int c = 0; c < AsetGridModel::ColumnCount; ++c)
        grid->setColumnWidth(
            c, std::max(kColumnWidths[c], grid->horizontalHeader()->sectionSizeHint(c)));

    connect(ui->MenuCari, &QAction::triggered, this, &TFormMain::MenuCariClick);
    connect(ui->MenuTampilAsetTerhapus, &QAction::triggered, this,
            &TFormMain::MenuTampilAsetTerhapusClick);
    connect(ui->MenuUrutUser, &QAction::triggered, this, &TFormMain::MenuUrutUserClick);
    connect(ui->MenuUrutNoAset, &QAction::triggered, this, &TFormMain::MenuUrutNoAsetClick);
    connect(ui->MenuUrutTglPembelian, &QAction::triggered, this,
            &TFormMain::MenuUrutTglPembelianClick);
    connect(ui->MenuUrutNamaBarang, &QAction::triggered, this, &TFormMain::MenuUrutNamaBarangClick);
    connect(ui->MenuUrutHargaBeli, &QAction::triggered, this, &TFormMain::MenuUrutHargaBeliClick);
    connect(ui->MenuTambahAset, &QAction::triggered, this, &TFormMain::MenuTambahAsetClick);
    connect(ui->MenuPerbaruiData, &QAction::triggered, this, &TFormMain::MenuPerbaruiDataClick);
    connect(ui->MenuHapusData, &QAction::triggered, this, &TFormMain::MenuHapusDataClick);
    connect(ui->MenuIdentitas, &QAction::triggered, this, &TFormMain::MenuIdentitasClick);
    connect(ui->MenuKeluar, &QAction::triggered, this, &TFormMain::MenuKeluarClick);
    connect(ui->MenuCetakDaftar, &QAction::triggered, this, &TFormMain::MenuCetakDaftarClick);
    connect(ui->MenuItem2, &QAction::triggered, this, &TFormMain::MenuItem2Click);
    connect(ui->MenuCetakBarcode, &QAction::triggered, this, &TFormMain::MenuCetakBarcodeClick);
    connect(ui->MenuCetakBarcodeSampai, &QAction::triggered, this,
            &TFormMain::MenuCetakBarcodeSampaiClick);
    connect(ui->MenuTentangProgram, &QAction::triggered, this, &TFormMain::MenuTentangProgramClick);
    connect(ui->MenuPanduan, &QAction::triggered, this, &TFormMain::MenuPanduanClick);
    connect(ui->MenuBatalkan, &QAction::triggered, this, &TFormMain::MenuBatalkanClick);
    connect(ui->MenuPrinterLabel, &QAction::triggered, this, &TFormMain::MenuPrinterLabelClick);
    connect(ui->MenuCetakLabelKertas, &QAction::triggered, this,
            &TFormMain::MenuCetakLabelKertasClick);
    connect(ui->SpeedButton1, &QToolButton::clicked, this, &TFormMain::MenuCariClick);
    connect(ui->SpeedButton2, &QToolButton::clicked, this, &TFormMain::MenuTambahAsetClick);
    connect(ui->SpeedButton3, &QToolButton::clicked, this, &TFormMain::MenuCetakDaftarClick);
    connect(ui->SpeedButton4, &QToolButton::clicked, this, &TFormMain::MenuCetakBarcodeClick);
    connect(grid, &QTableView::doubleClicked, this, &TFormMain::sgridDataDblClick);
    connect(ui->MenuDataFiskal, &QAction::triggered, this, &TFormMain::MenuDataFiskalClick);
    connect(ui->MenuPelepasanAset, &QAction::triggered, this, &TFormMain::MenuPelepasanAsetClick);
    connect(ui->MenuCetakFiskal, &QAction::triggered, this, &TFormMain::MenuCetakFiskalClick);
    connect(ui->MenuEksporFiskal, &QAction::triggered, this, &TFormMain::MenuEksporFiskalClick);

    // Keyboard: the shortcuts show in the menus. Del deletes only while the
    // grid has the focus, so it still edits the search text.
    ui->MenuTambahAset->setShortcuts(
        {QKeySequence(Qt::Key_Insert), QKeySequence(Qt::CTRL | Qt::Key_N)});
    ui->MenuPerbaruiData->setShortcut(QKeySequence(Qt::Key_F2));
    ui->MenuHapusData->setShortcut(QKeySequence(Qt::Key_Delete));
    ui->MenuHapusData->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Adding the action to the grid gives its widget-scoped Delete shortcut a widget to belong to.
    grid->addAction(ui->MenuHapusData);
    ui->MenuCari->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    ui->MenuCari->installEventFilter(this); // Ctrl+F goes to the search box
    ui->MenuCetakDaftar->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    // Return and Enter on the grid or its children run Perbarui Data, the same as F2 and a double
    // click.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter})
        new QShortcut(QKeySequence(key), grid, ui->MenuPerbaruiData, &QAction::trigger,
                      Qt::WidgetWithChildrenShortcut);

    setWindowIcon(Icons::korvat());

    // Data exchange, backup, undelete and history.
    connect(ui->MenuEksporData, &QAction::triggered, this, &TFormMain::MenuEksporDataClick);
    connect(ui->MenuImporData, &QAction::triggered, this, &TFormMain::MenuImporDataClick);
    connect(ui->MenuCadangkan, &QAction::triggered, this, &TFormMain::MenuCadangkanClick);
    connect(ui->MenuPulihkanCadangan, &QAction::triggered, this,
            &TFormMain::MenuPulihkanCadanganClick);
    connect(ui->MenuPulihkanAset, &QAction::triggered, this, &TFormMain::MenuPulihkanAsetClick);
    connect(ui->MenuRiwayatAset, &QAction::triggered, this, &TFormMain::MenuRiwayatAsetClick);
    // The restore command follows the current row and each reload, since only a deleted current
    // row enables it.
    connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TFormMain::updatePulihkanAset);
    connect(m_model, &QAbstractItemModel::modelReset, this, &TFormMain::updatePulihkanAset);
    // Menu items are added before addDesktopHabits runs, so giveAccessLetters also assigns letters
    // to them.
    addRegisterCommands();
    updatePulihkanAset();
    buatMenuRuang();

    // The commands that write to the register; a register that may only be
    // read disables them all (updateWriteCommands).
    for (QObject *writer : std::initializer_list<QObject *>{
             ui->MenuTambahAset, ui->SpeedButton2, ui->MenuPerbaruiData, ui->MenuHapusData,
             ui->MenuPulihkanAset, ui->MenuDataFiskal, ui->MenuIdentitas, ui->MenuImporData,
             ui->MenuPulihkanCadangan, ui->MenuPrinterLabel})
        writer->setProperty("menulis", true);

    // Access letters are given once every item exists; FormCreate then hides the key column and
    // restores the saved layout.
    addDesktopHabits();
    FormCreate();
}

TFormMain::~TFormMain() = default;

void TFormMain::addDesktopHabits()
{
    auto *reload = new QShortcut(QKeySequence(Qt::Key_F5), this);
    reload->setObjectName(QStringLiteral("pintasMuatUlang"));
    // F5 reruns the current search through the same handler as the Cari menu.
    connect(reload, &QShortcut::activated, this, &TFormMain::MenuCariClick);
    ui->MenuKeluar->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    ui->edCari->installEventFilter(this); // Escape clears the search

    GridView *grid = ui->sgridData;
    // Clicking either view's header sorts.
    for (QHeaderView *header : {grid->horizontalHeader(), grid->fixedView()->horizontalHeader()}) {
        header->setSectionsClickable(true);
        connect(header, &QHeaderView::sectionClicked, this, &TFormMain::headerClicked);
    }
    for (QTableView *view : {static_cast<QTableView *>(grid), grid->fixedView()}) {
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        // Positions from either view are mapped into the main grid's viewport, the coordinates
        // gridContextMenu uses for indexAt and for placing the menu.
        connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint &pos) {
            gridContextMenu(view->viewport()->mapTo(ui->sgridData->viewport(), pos));
        });
    }
    // Each menu-bar entry that has a menu gets access letters; recursion covers its submenus.
    for (QAction *menu : ui->MainMenu1->actions())
        if (menu->menu())
            giveAccessLetters(menu->menu());
}

namespace {
// The position of an item's access letter, -1 when it has none.
qsizetype accessLetter(const QString &text)
{
    // Example: "Data &Ruang" gives 6, "&&Cari" gives -1 because the pair is a literal ampersand,
    // and a single & at the very end is ignored.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] != u'&')
            return i + 1;
        ++i; // "&&" is a shown ampersand
    }
    return -1;
}
} // namespace

void TFormMain::giveAccessLetters(QMenu *menu)
{
    // Items added in code take the first letter still free in the menu, a
    // word's first letter before any other. With none left an item shares
    // its first letter, and Qt then steps between the items of that letter
    // instead of running one. The text reads the same: Qt only underlines.
    QSet<QChar> used;
    // Letters already taken by explicit markers are collected in lowercase, so the checks ignore
    // case.
    for (QAction *a : menu->actions())
        if (const qsizetype at = accessLetter(a->text()); at >= 0)
            used.insert(a->text()[at].toLower());
    for (QAction *a : menu->actions()) {
        // A submenu is handled before its own item, each menu with its own set of used letters.
        if (a->menu())
            giveAccessLetters(a->menu());
        const QString text = a->text();
        // Separators, empty text and items that already have a letter are left as they are.
        if (a->isSeparator() || text.isEmpty() || accessLetter(text) >= 0)
            continue;
        // Text after a tab is the shortcut shown in the menu, and it never gets a letter.
        const qsizetype end = text.indexOf(u'\t') < 0 ? text.size() : text.indexOf(u'\t');
        qsizetype chosen = -1, first = -1;
        // The first pass takes only word starts, the second any letter; once a letter is chosen
        // the inner loop stops. Only ASCII letters count, and first records the earliest of them
        // as a fallback. Example: with f and d used, "Data Ruang" skips D and picks R at 5,
        // becoming "Data &Ruang".
        for (bool wordStart : {true, false}) {
            for (qsizetype i = 0; i < end && chosen < 0; ++i) {
                const QChar c = text[i];
                const bool starts = i == 0 || text[i - 1] == u' ';
                if (!c.isLetter() || c.unicode() >= 128)
                    continue;
                if (first < 0)
                    first = i;
                if ((starts || !wordStart) && !used.contains(c.toLower()))
                    chosen = i;
            }
        }
        // With every candidate taken, the first ASCII letter is shared; an item with no ASCII
        // letter gets none.
        if (chosen < 0)
            chosen = first;
        if (chosen < 0)
            continue;
        used.insert(text[chosen].toLower());
        a->setText(text.left(chosen) + u'&' + text.mid(chosen));
    }
}

void TFormMain::headerClicked(int column)
{
    // Through the menu item, so its check mark follows.
    QAction *sort = nullptr;
    switch (column) {
    case AsetGridModel::ColUser:
        sort = ui->MenuUrutUser;
        break;
    case AsetGridModel::ColNoAset:
        sort = ui->MenuUrutNoAset;
        break;
    case AsetGridModel::ColTglBeli:
        sort = ui->MenuUrutTglPembelian;
        break;
    case AsetGridModel::ColNamaBarang:
        sort = ui->MenuUrutNamaBarang;
        break;
    case AsetGridModel::ColHarga:
        sort = ui->MenuUrutHargaBeli;
        break;
    // Columns without a sort order ignore the click.
    default:
        return;
    }
    // The triggered slot calls chooseSort, which marks this item and reloads.
    sort->trigger();
}

void TFormMain::gridContextMenu(const QPoint &pos)
{
    // Right-clicking a row makes it current first, so the menu's commands act on it; a click below
    // the rows keeps the current row.
    const QModelIndex index = ui->sgridData->indexAt(pos);
    if (index.isValid())
        setRow(index.row() + 1);
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("menuAset"));
    // RowCount counts the header row, so more than 1 means at least one asset; an empty list
    // offers only adding.
    if (RowCount() > 1) {
        menu.addAction(ui->MenuPerbaruiData);
        menu.addAction(ui->MenuHapusData);
        // Restore appears only when updatePulihkanAset has enabled it for a deleted current row.
        if (ui->MenuPulihkanAset->isEnabled())
            menu.addAction(ui->MenuPulihkanAset);
        menu.addAction(ui->MenuRiwayatAset);
        menu.addAction(ui->MenuDataFiskal);
        menu.addSeparator();
        menu.addAction(ui->MenuCetakBarcode);
        menu.addAction(ui->MenuCetakBarcodeSampai);
        menu.addSeparator();
    }
    menu.addAction(ui->MenuTambahAset);
    // exec blocks until the menu closes; the menu lives on the stack and goes away on return.
    menu.exec(ui->sgridData->viewport()->mapToGlobal(pos));
}

void TFormMain::setParts(const Parts &parts)
{
    // m_parts holds the data module and the shared dialogs. FormShow and context() dereference
    // them, so they must be set before the window is first shown.
    m_parts = parts;
}

CommandContext TFormMain::context()
{
    // Each command gets the window, model, data module, organisation details, last load result and
    // search text, plus callbacks to reload (with a key to reselect) and to replace the
    // organisation.
    return {this,
            *this,
            *m_model,
            *m_parts.dmAset,
            m_org,
            m_loaded,
            ui->edCari->text(),
            [this](const QString &key) { Baca_Aset(key); },
            [this](const OrgDetails &org) { setOrganisasi(org); }};
}

void TFormMain::FormCreate()
{
    // The key column stays in the model for lookups through Cells but is never shown.
    ui->sgridData->setColumnHidden(AsetGridModel::ColNoIdx, true);
    ui->edCari->clear();
    // The layout is restored before fitting, since the description column fills whatever the
    // restored widths leave.
    restoreLayout();
    fitKeterangan();
}

void TFormMain::restoreLayout()
{
    QSettings settings;
    // An invalid or missing rectangle means a first start.
    const QRect saved = settings.value(kKeyGeometri).toRect();
    if (saved.isValid()) {
        // The saved rectangle is clamped into the available area Layar finds for it.
        setGeometry(Layar::clamp(saved, Layar::availableArea(saved)));
    } else {
        // The first start keeps the designed size where it fits and leaves
        // the place to the window manager.
        const QRect area = Layar::availableArea(geometry());
        // Example: a design 1300 wide on an area 1280 wide shrinks to 1280 less Layar's frame
        // allowance; a smaller design is left untouched.
        resize(size().boundedTo(area.size() - Layar::kFrame));
    }
    if (settings.value(kKeyMaksimal, false).toBool())
        setWindowState(windowState() | Qt::WindowMaximized);

    const QStringList widths = settings.value(kKeyKolom).toString().split(u',');
    // A list of the wrong length, such as one saved with a different column count, is ignored
    // whole.
    if (widths.size() != AsetGridModel::ColumnCount)
        return;
    for (int c = 0; c < AsetGridModel::ColumnCount; ++c) {
        // The hidden key column and the fitted description column keep their widths.
        if (c == AsetGridModel::ColNoIdx || c == AsetGridModel::ColKeterangan)
            continue;
        bool number = false;
        const int width = widths[c].toInt(&number);
        // Non-numbers and widths outside 8..2000 are skipped column by column.
        if (number && width >= 8 && width <= 2000)
            ui->sgridData->setColumnWidth(c, width);
    }
}

void TFormMain::saveLayout() const
{
    QSettings settings;
    const bool maximised = isMaximized();
    settings.setValue(kKeyMaksimal, maximised);
    // While maximised, the normal geometry is kept, so restoring gives back the unmaximised size
    // with the maximised flag applied on top.
    settings.setValue(kKeyGeometri, maximised ? normalGeometry() : geometry());
    QStringList widths;
    // Every column is written, including the two that restoreLayout skips, so its count check
    // passes.
    for (int c = 0; c < AsetGridModel::ColumnCount; ++c)
        widths << QString::number(ui->sgridData->columnWidth(c));
    settings.setValue(kKeyKolom, widths.join(u','));
}

void TFormMain::fitMoneyColumns()
{
    const int rows = m_model->rowCount();
    // An empty list has nothing to measure, and the widths stay as they are.
    if (rows == 0)
        return;
    // Book values never pass the price, so the widest texts are in the rows
    // of the largest and the smallest price.
    int high = 0;
    int low = 0;
    // Row 0 seeds both extremes; ties keep the earlier row.
    for (int r = 1; r < rows; ++r) {
        const double harga = m_model->harga(r);
        if (harga > m_model->harga(high))
            high = r;
        if (harga < m_model->harga(low))
            low = r;
    }
    QTableView *grid = ui->sgridData;
    const QFontMetrics metrics(grid->font());
    // The margin is the focus-frame margin plus one on each side, the same inset GridCanvas gives
    // its text.
    const int margin =
        2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
    bool widened = false;
    for (const auto column : kMoneyColumns) {
        int need = 0;
        for (const int r : {high, low})
            need = std::max(need, metrics.horizontalAdvance(m_model->cellText(r, column)));
        need += margin + 6; // a little air and the grid line
        // Columns only grow here. Example: an 80-pixel amount with a 1-pixel focus margin needs 80
        // + 4 + 6 = 90.
        if (grid->columnWidth(column) < need) {
            grid->setColumnWidth(column, need);
            widened = true;
        }
    }
    // Wider amount columns leave less room, so the description column is fitted again.
    if (widened)
        fitKeterangan();
}

void TFormMain::FormResize()
{
    fitKeterangan();
}

void TFormMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // Every resize refits the description column.
    FormResize();
}

void TFormMain::fitKeterangan()
{
    QTableView *grid = ui->sgridData;
    int others = 0;
    for (int c = 0; c < AsetGridModel::ColumnCount; ++c)
        if (c != AsetGridModel::ColKeterangan)
            others += grid->columnWidth(c); // a hidden column counts 0
    // 28 pixels are held back from the window width. Example: a window of 1300 with other columns
    // of 1200 leaves 72; at 1100 the result is -128, and the header's default width is used
    // instead.
    const int width = this->width() - others - 28;
    grid->setColumnWidth(AsetGridModel::ColKeterangan,
                         width >= 0 ? width : grid->horizontalHeader()->defaultSectionSize());
}

void TFormMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    // The flag is set before queuing, so later shows do not open the register again.
    m_shown = true;
    // After the window has painted, so an error box has a window to sit on.
    QTimer::singleShot(0, this, &TFormMain::FormShow);
}

void TFormMain::FormShow()
{
    // guarded reports an error in a box and gives false, which leads to the fallback below.
    const bool opened = Dialogs::guarded(this, QStringLiteral("Data aset tidak dapat dibaca"), [&] {
        // The register name is set before Open is called.
        m_parts.dmAset->DBCon.DatabaseName = m_register;
        m_parts.dmAset->DBCon.Open();
        // Changes made elsewhere reach perubahanDiTempatLain, which queues a reload.
        m_parts.dmAset->PantauPerubahan(
            [this](const QString &clerk) { perubahanDiTempatLain(clerk); });
        Baca_Aset(QString()); // reads the organisation details too
        // A register that reports foreign objects or a claim elsewhere opens with a warning
        // showing ReadOnlyReason's text.
        if (m_parts.dmAset->DBCon.ForeignObjects() || m_parts.dmAset->DBCon.ClaimedElsewhere())
            Dialogs::Peringatan(this, m_parts.dmAset->DBCon.ReadOnlyReason());
    });
    // A server that cannot be reached leaves the clerk on the file register.
    if (!opened && ServerRegister::isServerName(m_register)) {
        // The fallback comes after the first failure's error box, then opens the file register by
        // calling FormShow again.
        m_register = QStringLiteral("dataast.sdb");
        FormShow();
    }
}

void TFormMain::setOrganisasi(const OrgDetails &org)
{
    m_org = org;
    updateCaption();
}

void TFormMain::updateCaption()
{
    // The caption is a fixed prefix plus the organisation name and address separated by a space; a
    // server register adds its location, and a read-only one adds " (hanya baca)".
    QString caption = QStringLiteral("KORVAT - ") + m_org.nama + u' ' + m_org.alamat;
    // A server register says which one it is; a file's caption stays as it was.
    if (m_parts.dmAset && m_parts.dmAset->DBCon.Server())
        caption += QStringLiteral(" - ") + m_parts.dmAset->DBCon.Lokasi();
    if (hanyaBaca())
        caption += QStringLiteral(" (hanya baca)");
    setWindowTitle(caption);
    // The empty-list hint depends on the organisation fields, so it is refreshed with the caption.
    updateEmptyHint();
}

void TFormMain::updateEmptyHint()
{
    QString hint;
    // m_searched is the search text of the last successful load, not what the box holds now.
    if (!m_searched.isEmpty()) {
        hint = QStringLiteral("Tidak ada aset yang cocok dengan pencarian \"%1\".").arg(m_searched);
    } else {
        hint = QStringLiteral("Belum ada aset dalam daftar.\nTekan Ins atau pilih File \u2192 "
                              "Tambah Aset untuk mencatat aset pertama.");
        // The organisation hint appears only when name, address and description are all empty.
        if (m_org.nama.isEmpty() && m_org.alamat.isEmpty() && m_org.keterangan.isEmpty())
            hint += QStringLiteral("\n\nNama dan alamat organisasi belum diisi: pilih File "
                                   "\u2192 Identitas Organisasi... untuk mengisinya.");
    }
    ui->sgridData->setEmptyText(hint);
}

void TFormMain::closeEvent(QCloseEvent *event)
{
    FormClose();
    QMainWindow::closeEvent(event);
}

void TFormMain::FormClose()
{
    // This runs once per window, and not at all without a data module.
    if (m_closed || !m_parts.dmAset)
        return;
    m_closed = true;
    // The layout is saved before the table closes, so a close error does not lose it.
    saveLayout();
    Dialogs::guarded(this, QStringLiteral("Basis data tidak dapat ditutup"),
                     [this] { m_parts.dmAset->CloseTable(); });
}

void TFormMain::MenuKeluarClick()
{
    close();
}

void TFormMain::MenuTentangProgramClick()
{
    QStringList lines = {
        QStringLiteral("KORVAT"),
        QStringLiteral("Mengelola inventori aset dengan mudah."),
        QString(),
        QStringLiteral("Produk asli Indonesia."),
        QStringLiteral("Pastikan anda menggunakan software asli bukan copy/bajakan demi "
                       "kemandirian dan kemajuan Indonesia."),
        QString(),
        QStringLiteral("Versi " KORVAT_VERSION),
    };
#ifdef KORVAT_TANPA_SERVER
    // A build without libpq: the clerk learns it before looking for the menu.
    lines << QString()
          << QStringLiteral("Register bersama di server (PostgreSQL) belum tersedia pada "
                            "versi Windows ini; register di berkas dataast.sdb berjalan seperti biasa.");
#endif
    // The lines are joined with the platform line break defined above.
    Dialogs::Informasi(this, QStringLiteral("Informasi"), lines.join(kLineBreak));
}

void TFormMain::MenuBatalkanClick()
{
    // Nothing happens when there is nothing to undo.
    if (!m_parts.dmAset || !Pembatalan::ada(*m_parts.dmAset))
        return;
    Dialogs::guarded(this, [&] {
        qint64 noidx = 0;
        // batalkanTerakhir reports what it undid and the key of the affected asset, which the
        // reload then selects.
        const QString done = Pembatalan::batalkanTerakhir(*m_parts.dmAset, &noidx);
        Baca_Aset(QString::number(noidx));
        Dialogs::Selesai(this, done);
    });
    // This call sits outside the guard, so the undo item's state is refreshed after a failure too.
    updateBatalkan();
}

void TFormMain::updateBatalkan()
{
    ui->MenuBatalkan->setEnabled(!hanyaBaca() && m_parts.dmAset &&
                                 Pembatalan::ada(*m_parts.dmAset));
}

void TFormMain::MenuPanduanClick()
{
    // One manual window; F1 again brings it forward.
    auto *open = findChild<TFormBantuan *>(QStringLiteral("FormBantuan"));
    if (!open)
        open = new TFormBantuan(this);
    open->show();
    open->raise();
    open->activateWindow();
}

void TFormMain::MenuIdentitasClick()
{
    IdentitasOrganisasi(context());
}

SortBy TFormMain::sortChoice() const
{
    // The first checked item wins; chooseSort keeps at most one checked, and none checked means no
    // ordering.
    if (ui->MenuUrutUser->isChecked())
        return SortBy::User;
    if (ui->MenuUrutNoAset->isChecked())
        return SortBy::NoAset;
    if (ui->MenuUrutTglPembelian->isChecked())
        return SortBy::TglPembelian;
    if (ui->MenuUrutNamaBarang->isChecked())
        return SortBy::NamaBarang;
    if (ui->MenuUrutHargaBeli->isChecked())
        return SortBy::Harga;
    return SortBy::None;
}

void TFormMain::Baca_Aset(const QString &NOIDX)
{
    // The callers here wrap this method in Dialogs::guarded or a try, since opening, loading and
    // reading the organisation may throw.
    const AsetQuery query = composeAsetQuery(ui->edCari->text(), sortChoice(),
                                             ui->MenuTampilAsetTerhapus->isChecked(), ruangCari());
    TdmAset &dm = *m_parts.dmAset;
    AsetGridModel::LoadResult loaded;
    // A failure here propagates before the model is touched.
    dm.OpenQuery(dm.quAset, query.sql, query.params);
    try {
        loaded = m_model->load(dm.quAset, NOIDX);
    } catch (...) {
        setRow(1); // the rows read before the failure stay; one is current
        throw;
    }

    // reselect is the 0-based row of NOIDX, or negative otherwise; then the first row is chosen,
    // if there is one.
    if (loaded.reselect >= 0)
        setRow(loaded.reselect + 1);
    else if (loaded.count > 0)
        setRow(1);

    m_panels[1]->setText(QString::number(loaded.count) + QStringLiteral(" aset"));
    // totalField is 1-based, so total[0] fills edtotaldepresiasi1.
    m_panels[3]->setText(Formats::nilai(loaded.nilai));

    for (int k = 0; k < 5; ++k)
        totalField(k + 1)->setText(Formats::nilai(loaded.depresiasi.total[k]));
    // This is recorded only after a successful load, so the empty hint and Escape refer to the
    // search actually shown.
    m_searched = ui->edCari->text();
    // The result is kept whole for commands through context(); it is moved only after its totals
    // were read.
    m_loaded = std::move(loaded);
    fitMoneyColumns();

    // With the first list that loads, also when the file opened only on a
    // later command.
    if (!m_orgRead) {
        // registerOpened resets the flag, so each newly opened register's details are read once.
        m_org = dm.ReadOrganisasi();
        m_orgRead = true;
        updateCaption();
    }
    updateEmptyHint();
    // Command states follow each load, since the connection's read-only reason may have changed.
    updateWriteCommands();
    updateBatalkan();
    warnUnreadableDates(m_loaded.unreadableDates);
}

void TFormMain::warnUnreadableDates(const std::vector<int> &rows)
{
    // Once per asset, not at every search or save.
    bool unwarned = false;
    // Keys are the hidden NoIdx cell texts. Example: rows 3 and 7 where only row 7's asset is new
    // give one warning covering both rows; a later load with the same two rows warns nothing.
    for (int r : rows) {
        const QString key = m_model->cellText(r, AsetGridModel::ColNoIdx);
        if (!m_tanggalDiperingatkan.contains(key)) {
            m_tanggalDiperingatkan.insert(key);
            unwarned = true;
        }
    }
    if (unwarned)
        Dialogs::Peringatan(this, m_model->unreadableDatesWarning(rows));
}

void TFormMain::setRow(int row)
{
    // Rows are 1-based, as in Row(); 0 and rows past the end are ignored.
    if (row < 1 || row > m_model->rowCount())
        return;
    QTableView *grid = ui->sgridData;
    const int column =
        grid->currentIndex().isValid() ? grid->currentIndex().column() : int(AsetGridModel::ColNo);
    const QModelIndex index = m_model->index(row - 1, column);
    grid->setCurrentIndex(index);
    grid->scrollTo(index);
}

int TFormMain::RowCount() const
{
    // Counts a header row in the style of a string grid, so an empty list gives 1.
    return m_model->rowCount() + 1;
}

int TFormMain::Row() const
{
    const QModelIndex current = ui->sgridData->currentIndex();
    // 0 means there is no current row.
    return current.isValid() ? current.row() + 1 : 0;
}

QString TFormMain::Cells(int col, int row) const
{
    // The column comes before the row, and row 0 is the header.
    if (row == 0)
        return AsetGridModel::headerText(col);
    return m_model->cellText(row - 1, col);
}

void TFormMain::RowCells(int row, int first, int count, QString *out) const
{
    if (row == 0)
        GridCells::RowCells(row, first, count, out);
    else
        m_model->rowTexts(row - 1, first, count, out);
}

QString TFormMain::StatusPanel(int index) const
{
    // Indices outside 0..4 give an empty string.
    return index >= 0 && index < 5 ? m_panels[index]->text() : QString();
}

QLineEdit *TFormMain::totalField(int index) const
{
    QLineEdit *const totals[5] = {ui->edtotaldepresiasi1, ui->edtotaldepresiasi2,
                                  ui->edtotaldepresiasi3, ui->edtotaldepresiasi4,
                                  ui->edtotaldepresiasi5};
    // The index is 1-based and unchecked here; TotalDepresiasi checks the range.
    return totals[index - 1];
}

QString TFormMain::TotalDepresiasi(int index) const
{
    return index >= 1 && index <= 5 ? totalField(index)->text() : QString();
}

// Register commands; search, sort and the switch act on the window's own state.

void TFormMain::MenuCariClick()
{
    // An empty key selects the first row after reloading.
    Dialogs::guarded(this, QStringLiteral("Data aset tidak dapat dibaca"),
                     [&] { Baca_Aset(QString()); });
}

void TFormMain::chooseSort(QAction *chosen)
{
    for (QAction *item : {ui->MenuUrutUser, ui->MenuUrutNoAset, ui->MenuUrutTglPembelian,
                          ui->MenuUrutNamaBarang, ui->MenuUrutHargaBeli})
        item->setChecked(item == chosen); // choosing the checked item keeps it checked
    // Triggering the search action reloads with the new order under its error guard.
    ui->MenuCari->trigger();
}

void TFormMain::MenuUrutUserClick()
{
    chooseSort(ui->MenuUrutUser);
}
void TFormMain::MenuUrutNoAsetClick()
{
    chooseSort(ui->MenuUrutNoAset);
}
void TFormMain::MenuUrutTglPembelianClick()
{
    chooseSort(ui->MenuUrutTglPembelian);
}
void TFormMain::MenuUrutNamaBarangClick()
{
    chooseSort(ui->MenuUrutNamaBarang);
}
void TFormMain::MenuUrutHargaBeliClick()
{
    chooseSort(ui->MenuUrutHargaBeli);
}

void TFormMain::MenuTampilAsetTerhapusClick()
{
    // The menu item is checkable: triggering it has already inverted the mark.
    Dialogs::guarded(this, QStringLiteral("Data aset tidak dapat dibaca"),
                     [&] { Baca_Aset(QString()); });
}

void TFormMain::MenuHapusDataClick()
{
    HapusAset(context());
}

bool TFormMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->edCari && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape &&
        static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier) {
        // Escape clears the box, and the list reloads only if the shown list was filtered.
        // Example: typing meja without searching, then pressing Escape, just empties the box.
        const bool searched = !m_searched.isEmpty();
        ui->edCari->clear();
        if (searched)
            MenuCariClick();
        // The key is consumed either way.
        return true;
    }
    if (watched == ui->MenuCari && event->type() == QEvent::Shortcut) {
        // The shortcut readies a new search; the menu item runs it.
        ui->edCari->setFocus(Qt::ShortcutFocusReason);
        ui->edCari->selectAll();
        // Returning true stops the shortcut from triggering the action, so Ctrl+F moves the focus
        // without reloading.
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFormMain::sgridDataPrepareCanvas(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    // Red whether or not the cell is selected; the model gives the colour.
    const QVariant colour = index.data(Qt::ForegroundRole);
    // An invalid value means the model gives no colour, and the palette stays as it is.
    if (colour.isValid()) {
        // The model's colour replaces both the normal and the selected text colours.
        const QBrush brush = colour.value<QColor>();
        option->palette.setBrush(QPalette::Text, brush);
        option->palette.setBrush(QPalette::HighlightedText, brush);
    }
}

// Commands with a file of their own (commands/).

void TFormMain::MenuTambahAsetClick()
{
    // FormAset is the shared asset dialog from setParts; adding and updating both use it.
    TambahAset(context(), *m_parts.FormAset);
}

void TFormMain::MenuPerbaruiDataClick()
{
    PerbaruiDataAset(context(), *m_parts.FormAset);
}

void TFormMain::sgridDataDblClick()
{
    // This goes through the action, so a disabled Perbarui Data on a read-only register ignores
    // the double click, since triggering a disabled QAction does nothing.
    ui->MenuPerbaruiData->trigger();
}

void TFormMain::MenuCetakDaftarClick()
{
    // Both print commands get the shared MemDataset1 together with their own report.
    CetakDaftarAset(context(), MemDataset1, frReport1);
}

void TFormMain::MenuItem2Click()
{
    CetakDepresiasiAset(context(), MemDataset1, frReport2);
}

void TFormMain::MenuCetakBarcodeClick()
{
    CetakBarcode(context(), *m_parts.FormCetBar);
}

void TFormMain::MenuCetakBarcodeSampaiClick()
{
    CetakBarcodeSampai(context(), *m_parts.FormCetBar);
}

void TFormMain::MenuDataFiskalClick()
{
    DataFiskalAset(context());
}

void TFormMain::MenuPelepasanAsetClick()
{
    PelepasanAset(context());
}

void TFormMain::MenuCetakFiskalClick()
{
    CetakPenyusutanFiskal(context());
}

void TFormMain::MenuEksporFiskalClick()
{
    EksporPenyusutanFiskal(context());
}

void TFormMain::MenuPrinterLabelClick()
{
    // The same label printer is also handed to the room data command.
    PilihPrinterLabel(context(), *m_parts.labelPrinter);
}

void TFormMain::MenuCetakLabelKertasClick()
{
    CetakLabelKertas(context());
}

void TFormMain::MenuEksporDataClick()
{
    EksporDataAset(context());
}

void TFormMain::MenuImporDataClick()
{
    ImporDataAset(context());
}

void TFormMain::MenuCadangkanClick()
{
    CadangkanData(context());
}

void TFormMain::MenuPulihkanCadanganClick()
{
    PulihkanCadangan(context());
}

void TFormMain::MenuPulihkanAsetClick()
{
    PulihkanAset(context());
}

void TFormMain::MenuRiwayatAsetClick()
{
    RiwayatAset(context());
}

void TFormMain::updatePulihkanAset()
{
    // Enabled only on a writable register that has rows and whose current row is a deleted asset.
    ui->MenuPulihkanAset->setEnabled(!hanyaBaca() && RowCount() > 1 &&
                                     m_model->isDeleted(Row() - 1));
}

void TFormMain::updateWriteCommands()
{
    TSQLConnector *con = m_parts.dmAset ? &m_parts.dmAset->DBCon : nullptr;
    // A register that is not connected, or is writable, gives an empty reason.
    const QString reason = con && con->Connected() ? con->ReadOnlyReason() : QString();
    // There is nothing to do when the reason is the same as at the last call.
    if (reason == m_hanyaBaca)
        return;
    m_hanyaBaca = reason;
    // Only what this function disabled comes back: a command may be off for
    // reasons of its own.
    const char *const kMati = "hanyaBacaMati";
    const auto objects = findChildren<QObject *>();
    for (QObject *object : objects) {
        if (!object->property("menulis").toBool())
            continue;
        auto *action = qobject_cast<QAction *>(object);
        auto *widget = qobject_cast<QWidget *>(object);
        if (!action && !widget)
            continue;
        const bool enabled = action ? action->isEnabled() : widget->isEnabled();
        if (hanyaBaca()) {
            // Each writing command records whether it was on before being switched off.
            object->setProperty(kMati, enabled);
            if (action)
                action->setEnabled(false);
            else
                widget->setEnabled(false);
        } else if (object->property(kMati).toBool()) {
            // Only commands recorded as on are switched back on; the rest keep the state their own
            // logic gave them. Example: restore, off for lack of a deleted row when the register
            // went read-only, stays off afterwards.
            object->setProperty(kMati, false);
            if (action)
                action->setEnabled(true);
            else
                widget->setEnabled(true);
        }
    }
    // Restore's own rule is applied again after the blanket switch.
    updatePulihkanAset();
    updateCaption();
}

// Rooms and the stock-take: the menu items, the search's room choice and the
// status panel, all made here so the window's form stays as it was.

namespace {
// A combo box that fills its list as it opens, so rooms made since show.
class RoomCombo : public QComboBox
{
public:
    using QComboBox::QComboBox;
    std::function<void()> beforePopup;
    void showPopup() override
    {
        // Called before the list shows, so rooms added since the last opening appear.
        if (beforePopup)
            beforePopup();
        QComboBox::showPopup();
    }
};
} // namespace

void TFormMain::buatMenuRuang()
{
    auto action = [this](const char *name, const QString &text, bool menulis, QAction *before,
                         QMenu *menu, void (TFormMain::*slot)()) {
        // Creates a named action, marks it as writing when asked, inserts it before an existing
        // item and connects it to a slot.
        auto *a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        if (menulis)
            a->setProperty("menulis", true);
        // Each insertion lands just before the anchor and after earlier insertions, so the three
        // room items keep their call order.
        menu->insertAction(before, a);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    // After "Data Fiskal Aset..." in the File menu.
    QAction *afterFiskal = ui->MenuItem9;
    action("MenuRuang", QStringLiteral("Data Ruang..."), true, afterFiskal, ui->MenuItem1,
           &TFormMain::MenuRuangClick);
    action("MenuLokasiAset", QStringLiteral("Lokasi dan Kondisi Aset..."), true, afterFiskal,
           ui->MenuItem1, &TFormMain::MenuLokasiAsetClick);
    action("MenuStokOpname", QStringLiteral("Stok Opname..."), true, afterFiskal, ui->MenuItem1,
           &TFormMain::MenuStokOpnameClick);
    // The inventory card print goes into another menu and does not write, so it stays on for
    // read-only registers.
    action("MenuCetakKIR", QStringLiteral("Cetak Kartu Inventaris Ruangan..."), false,
           ui->MenuItem7, ui->MenuItem14, &TFormMain::MenuCetakKIRClick);

    auto *combo = new RoomCombo(ui->PanelToolbar);
    combo->setObjectName(QStringLiteral("cbxCariRuang"));
    combo->setToolTip(QStringLiteral("Cari hanya di ruang ini"));
    // The combo sits at fixed coordinates on the toolbar panel, not in a layout.
    combo->setGeometry(310, 5, 190, 26);
    // Item data 0 means every room, which ruangCari turns into no filter.
    combo->addItem(QStringLiteral("(semua ruang)"), qint64(0));
    combo->beforePopup = [this] { isiCariRuang(); };
    m_cariRuang = combo;
    // Picking a room runs the search at once.
    connect(combo, &QComboBox::activated, ui->MenuCari, &QAction::trigger);

    m_panels[4]->setMinimumWidth(kPanelWidths[4]);
    // Panel 4 may grow past its designed width to show long room names.
    m_panels[4]->setMaximumWidth(QWIDGETSIZE_MAX);
    connect(ui->sgridData->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TFormMain::updateLokasi);
    connect(m_model, &QAbstractItemModel::modelReset, this, &TFormMain::updateLokasi);
}

void TFormMain::isiCariRuang()
{
    // Without an open connection, the list is left as it is.
    if (!m_parts.dmAset || !m_parts.dmAset->DBCon.Connected())
        return;
    // The chosen id is kept across the rebuild; a room deleted since then falls back to every
    // room.
    const qint64 chosen = m_cariRuang->currentData().toLongLong();
    Dialogs::guarded(this, QStringLiteral("Data ruang tidak dapat dibaca"), [&] {
        const std::vector<Ruang::DataRuang> rooms = RuangStore(*m_parts.dmAset).Daftar();
        m_cariRuang->clear();
        m_cariRuang->addItem(QStringLiteral("(semua ruang)"), qint64(0));
        for (const Ruang::DataRuang &r : rooms)
            m_cariRuang->addItem(r.kode + QStringLiteral(" - ") + r.nama, r.idruang);
        m_cariRuang->setCurrentIndex(qMax(0, m_cariRuang->findData(chosen)));
    });
}

qint64 TFormMain::ruangCari() const
{
    const qint64 id = m_cariRuang ? m_cariRuang->currentData().toLongLong() : 0;
    if (id <= 0)
        return 0;
    // A chosen room becomes the filter only when RuangStore reports location data; otherwise -1
    // goes to the query instead.
    return RuangStore(*m_parts.dmAset).AdaLokasi() ? id : -1;
}

void TFormMain::updateLokasi()
{
    QString text;
    const int row = Row();
    // Shown only for a current row on a connected register; otherwise the panel is cleared.
    if (row >= 1 && m_parts.dmAset && m_parts.dmAset->DBCon.Connected()) {
        try {
            const Ruang::Ringkas r = RuangStore(*m_parts.dmAset)
                                         .RingkasAset(parseRowKey(Cells(AsetGridModel::ColNoIdx, row)));
            QStringList parts;
            if (!r.ruang.isEmpty())
                parts << r.ruang;
            if (!r.kondisi.isEmpty())
                parts << r.kondisi;
            // Room and condition are joined with a middle dot; either may be absent, and with
            // neither the panel is empty.
            text = parts.join(QStringLiteral(" \u00b7 "));
        } catch (const std::exception &) {
            // A panel is no place for an error; the next command reports it.
        }
    }
    m_panels[4]->setText(text);
    m_panels[4]->setToolTip(text);
}

void TFormMain::MenuRuangClick()
{
    DataRuang(context(), *m_parts.labelPrinter);
    // Room names may have changed in the dialog, so the panel is refreshed.
    updateLokasi();
}

void TFormMain::MenuLokasiAsetClick()
{
    LokasiAset(context());
}

void TFormMain::MenuStokOpnameClick()
{
    StokOpname(context());
}

void TFormMain::MenuCetakKIRClick()
{
    CetakKartuInventarisRuangan(context());
}
// ---------------------------------------------------------------------------
// Registers on a folder or a server.

void TFormMain::setRegister(const QString &name)
{
    m_register = name;
}

void TFormMain::addRegisterCommands()
{
    const auto add = [this](const char *name, const QString &text, void (TFormMain::*slot)()) {
        auto *action = new QAction(text, this);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    QAction *buka = add("MenuBukaRegister", QStringLiteral("Buka Register..."),
                        &TFormMain::MenuBukaRegisterClick);
    QAction *server = add("MenuBukaServer", QStringLiteral("Buka Register di Server..."),
                          &TFormMain::MenuBukaServerClick);
    QAction *siapkan = add("MenuSiapkanServer", QStringLiteral("Siapkan Register di Server"),
                           &TFormMain::MenuSiapkanServerClick);
    QAction *pindahkan = add("MenuPindahkanServer", QStringLiteral("Pindahkan Register ke Server"),
                             &TFormMain::MenuPindahkanServerClick);
    // Preparing writes to a server register; the others open one.
    siapkan->setProperty("menulis", true);
    // The open items go before Identitas with a separator after them; prepare and move go before
    // Riwayat Aset.
    ui->MenuItem1->insertActions(ui->MenuIdentitas, {buka, server});
    ui->MenuItem1->insertSeparator(ui->MenuIdentitas);
    ui->MenuItem1->insertActions(ui->MenuRiwayatAset, {siapkan, pindahkan});
}

void TFormMain::MenuBukaRegisterClick()
{
    // Each command reports whether a register was opened, and only then is the window reset for
    // it.
    if (BukaRegister(context()))
        registerOpened();
}

void TFormMain::MenuBukaServerClick()
{
    if (BukaRegisterServer(context()))
        registerOpened();
}

void TFormMain::MenuSiapkanServerClick()
{
    if (SiapkanRegisterServer(context()))
        registerOpened();
}

void TFormMain::MenuPindahkanServerClick()
{
    if (PindahkanRegisterServer(context()))
        registerOpened();
}

void TFormMain::registerOpened()
{
    // The new register's organisation is read on its first load, and date warnings keyed by the
    // old register's rows start over.
    m_orgRead = false;
    m_tanggalDiperingatkan.clear();
    m_panels[4]->clear();
    Dialogs::guarded(this, QStringLiteral("Data aset tidak dapat dibaca"), [&] {
        // The new connection is watched for changes, as the first one was in FormShow.
        m_parts.dmAset->PantauPerubahan(
            [this](const QString &clerk) { perubahanDiTempatLain(clerk); });
        Baca_Aset(QString());
        updateCaption();
        // Here only foreign objects bring a warning.
        if (m_parts.dmAset->DBCon.ForeignObjects())
            Dialogs::Peringatan(this, m_parts.dmAset->DBCon.ReadOnlyReason());
    });
}

void TFormMain::perubahanDiTempatLain(const QString &clerk)
{
    // An empty name keeps the last known one.
    if (!clerk.isEmpty())
        m_diperbaruiOleh = clerk;
    // Notifications that arrive before the queued reload runs are merged into it.
    if (m_reloadPending)
        return;
    m_reloadPending = true;
    QTimer::singleShot(0, this, &TFormMain::reloadAfterOthers);
}

void TFormMain::reloadAfterOthers()
{
    // Never under an open dialog or menu: the list reloads once it closes.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
        // Checked again every 250 ms until no modal dialog or popup is open.
        QTimer::singleShot(250, this, &TFormMain::reloadAfterOthers);
        return;
    }
    // Cleared before loading, so a change reported during the reload queues another one.
    m_reloadPending = false;
    const int row = Row();
    const QString key =
        row > 0 ? m_model->cellText(row - 1, AsetGridModel::ColNoIdx) : QString();
    QScrollBar *scroll = ui->sgridData->verticalScrollBar();
    const int top = scroll->value();
    try {
        Baca_Aset(key);
        // setRow scrolled to the reselected row; restoring the old value keeps the view where it
        // was.
        scroll->setValue(top);
        // The panel names the clerk and the local time of the reload.
        if (!m_diperbaruiOleh.isEmpty())
            m_panels[4]->setText(
                QStringLiteral("Diperbarui oleh %1 %2")
                    .arg(m_diperbaruiOleh,
                         QLocale::system().toString(QTime::currentTime(), QLocale::ShortFormat)));
    } catch (const std::exception &e) {
        // No box for a change the clerk did not ask for: the panel says it.
        m_panels[4]->setText(QStringLiteral("Daftar belum dimuat ulang: %1")
                                 .arg(Dialogs::errorText(e)));
    }
}

