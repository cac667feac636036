/*
 * Builds the demo's dialog in code at fixed positions and ties it to a TvqxDemoModel. Selecting a
 * tree node runs TreeChange, which hands the node's number to the model and reads back the file
 * label, description and button state; the two buttons act on the model's report. The constructor
 * only builds widgets: the first show event runs FormShow, which starts the model and then selects
 * the first node. Selecting a sample and opening its report run inside Guarded, so an exception
 * becomes a message box instead of passing through Qt's event handling.
 */
#include "demo/unit1.h"

#include <QDesktopServices>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrl>
#include <exception>

#include "demo/vqxDemoModel.h"
#include "demo/vqxDemoSamples.h"
#include "platform/vqxUiService.h"
#include "report/vqxReport.h"

namespace vqx {

namespace {

// The state role holds either this mark or a sample's number, so one read tells a group from a
// sample. It relies on no sample being numbered -1.
constexpr int kGroupState = -1;
constexpr int kStateRole = Qt::UserRole;
// Set on group nodes only: the group's position in vqxDemoSampleTree(). The model needs it because
// every group carries the same state.
constexpr int kGroupIndexRole = Qt::UserRole + 1;

QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The product's mark: a page with a rising bar chart, drawn so that no picture file is needed.
QPixmap Logo() {
  QPixmap pixmap(62, 62);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(20, 50, 110), 2));
  p.setBrush(QColor(235, 242, 252));
  QPainterPath page;
  page.moveTo(10, 3);
  page.lineTo(42, 3);
  page.lineTo(54, 15);
  page.lineTo(54, 59);
  page.lineTo(10, 59);
  page.closeSubpath();
  p.drawPath(page);
  p.drawLine(42, 3, 42, 15);
  p.drawLine(42, 15, 54, 15);
  const QColor bars[] = {QColor(230, 120, 40), QColor(40, 140, 90), QColor(40, 90, 200)};
  for (int i = 0; i < 3; ++i) {
    // Heights are 12, 22 and 32 at x = 17, 28 and 39. Subtracting the height from 52 gives tops of
    // 40, 30 and 20, so the bars share one base line.
    const int h = 12 + i * 10;
    p.fillRect(QRect(17 + i * 11, 52 - h, 8, h), bars[i]);
  }
  return pixmap;
}

// Image 0 (a group) and 1 (a sample) of the tree.
QIcon TreeImage(bool group) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  if (group) {
    p.setPen(QColor(150, 110, 20));
    p.setBrush(QColor(245, 200, 80));
    p.drawRect(1, 4, 13, 9);
    p.drawRect(1, 2, 5, 2);
  } else {
    p.setPen(QColor(70, 70, 90));
    p.setBrush(Qt::white);
    p.drawRect(3, 1, 10, 13);
    p.setPen(QColor(60, 110, 190));
    // Draws three lines of "text", at y = 4, 7 and 10.
    for (int y = 4; y <= 11; y += 3) p.drawLine(5, y, 11, y);
  }
  return QIcon(pixmap);
}

QLabel* AddLabel(QWidget* parent, const QString& text, int x, int y, int pointSize, bool bold) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  // A size of 0 keeps the size of the font the label already has.
  if (pointSize) font.setPointSize(pointSize);
  font.setBold(bold);
  label->setFont(font);
  label->move(x, y);
  // Must follow the font change: BuildHeader places the next label by this one's width, which
  // would otherwise be that of the old font.
  label->adjustSize();
  return label;
}

// Runs a click's work; what goes wrong is shown instead of leaving the event handler.
template <class F>
void Guarded(F&& work) {
  try {
    work();
  } catch (const std::exception& e) {
    GetUiService().MessageDlg(e.what(), mtError, {mbOK});
  }
}

}  // namespace

TForm1::TForm1(const std::string& folder, QWidget* parent)
    : QDialog(parent), FModel(std::make_unique<TvqxDemoModel>(folder)) {
  // The model already exists here, and BuildTree connects the selection signal before BuildDetails
  // makes the widgets TreeChange writes to. So no node may be made current until all three steps
  // are done; FormShow does that later.
  setObjectName("Form1");
  setWindowTitle("Velquin 6.0 Demo");
  setFixedSize(551, 566);
  setBackgroundRole(QPalette::Window);
  setAutoFillBackground(true);
  BuildHeader();
  BuildTree();
  BuildDetails();
}

// Defined here because the header only declares TvqxDemoModel, and unique_ptr needs the complete
// type to delete it.
TForm1::~TForm1() = default;

void TForm1::BuildHeader() {
  auto* logo = new QLabel(this);
  logo->setPixmap(Logo());
  logo->setGeometry(8, 8, 62, 62);
  QLabel* name = AddLabel(this, "Velquin", 78, 8, 20, true);
  QLabel* mark = AddLabel(this, QString::fromUtf8("\u00ae"), name->x() + name->width(), 10, 7, true);
  // FormShow replaces this text with TvqxReport::kVersion and fits the label again, so a longer
  // version is not cut off.
  FVersionL = AddLabel(this, "6", mark->x() + mark->width() + 4, 2, 26, true);
  FVersionL->setObjectName("Label3");
  QLabel* notice = AddLabel(this, "Sample reports over invented data. Velquin report generator.", 78, 50, 0, false);
  notice->setObjectName("NoticeL");
  AddLabel(this, "Visit our website:", 360, 12, 0, true);
  FLabel5 = AddLabel(this, kWebAddress, 360, 32, 0, false);
  FLabel5->setObjectName("Label5");
  QFont link = FLabel5->font();
  link.setUnderline(true);
  FLabel5->setFont(link);
  FLabel5->setStyleSheet("color: navy");
  FLabel5->adjustSize();
  FLabel5->setCursor(Qt::PointingHandCursor);
  // A QLabel has no clicked signal, so eventFilter watches for the mouse release instead.
  FLabel5->installEventFilter(this);
}

void TForm1::BuildTree() {
  auto* box = new QGroupBox(" Reports ", this);
  box->setGeometry(8, 92, 257, 461);
  FTree = new QTreeWidget(box);
  FTree->setObjectName("Tree");
  FTree->setGeometry(8, 20, 241, 433);
  FTree->setHeaderHidden(true);
  FTree->setRootIsDecorated(true);
  FTree->setItemsExpandable(true);
  FTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FTree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  const QIcon groupImage = TreeImage(true), sampleImage = TreeImage(false);
  const std::vector<TvqxDemoGroup>& tree = vqxDemoSampleTree();
  for (size_t g = 0; g < tree.size(); ++g) {
    auto* group = new QTreeWidgetItem(FTree, QStringList(Q(tree[g].Text)));
    group->setData(0, kStateRole, kGroupState);
    group->setData(0, kGroupIndexRole, static_cast<int>(g));
    // TreeCustomDrawItem: a node with children is drawn bold.
    if (!tree[g].Samples.empty()) {
      group->setIcon(0, groupImage);
      QFont bold = FTree->font();
      bold.setBold(true);
      group->setFont(0, bold);
    }
    for (const TvqxDemoSample& s : tree[g].Samples) {
      // The number is part of the visible text, as in "Name: 12" for sample 12, but TreeChange
      // reads it from the state role and never parses the text.
      auto* item = new QTreeWidgetItem(group, QStringList(Q(s.Text + ": " + std::to_string(s.Number))));
      item->setData(0, kStateRole, s.Number);
      item->setIcon(0, sampleImage);
      item->setToolTip(0, Q(vqxDemoSampleFileName(s.Number)));
    }
  }
  FTree->expandAll();
  // The signal also carries the previous item, which the lambda leaves out. A new current item set
  // from code fires it as well as a click, and both FormShow and TreeChange use that.
  connect(FTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* node) { TreeChange(node); });
}

void TForm1::BuildDetails() {
  auto* box = new QGroupBox(" Description ", this);
  box->setGeometry(286, 92, 257, 461);
  auto* strip = new QWidget(box);
  strip->setGeometry(8, 20, 241, 24);
  strip->setBackgroundRole(QPalette::Midlight);
  strip->setAutoFillBackground(true);
  FFileNameL = AddLabel(strip, "", 4, 4, 0, true);
  FFileNameL->setObjectName("FileNameL");
  // The label starts empty and would be fitted to no text at all. The fixed width, the strip's 241
  // less a margin of 4 on each side, leaves room for the names set later.
  FFileNameL->setFixedWidth(233);
  FDescriptionM = new QPlainTextEdit(box);
  FDescriptionM->setObjectName("DescriptionM");
  FDescriptionM->setGeometry(8, 50, 241, 345);
  FDescriptionM->setReadOnly(true);
  FDescriptionM->setFrameShape(QFrame::NoFrame);
  FDescriptionM->viewport()->setBackgroundRole(QPalette::Window);
  FDesignB = new QPushButton("Design", box);
  FDesignB->setObjectName("DesignB");
  FDesignB->setGeometry(88, 405, 75, 25);
  FPreviewB = new QPushButton("Preview", box);
  FPreviewB->setObjectName("PreviewB");
  FPreviewB->setGeometry(168, 405, 75, 25);
  connect(FDesignB, &QPushButton::clicked, this, [this] { DesignBClick(); });
  connect(FPreviewB, &QPushButton::clicked, this, [this] { PreviewBClick(); });
}

void TForm1::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Qt sends a show event each time the window is shown again after being hidden; the flag keeps a
  // later one from resetting the user's selection.
  if (FShown) return;
  FShown = true;
  FormShow();
}

void TForm1::FormShow() {
  Guarded([this] { FModel->FormShow(); });
  // Making the first group current runs TreeChange at once, so the model has to be started before
  // this line. When the model accepts the group, the selection moves on to its first sample.
  if (FTree->topLevelItemCount()) FTree->setCurrentItem(FTree->topLevelItem(0));
  FVersionL->setText(TvqxReport::kVersion);
  FVersionL->adjustSize();
}

void TForm1::TreeChange(QTreeWidgetItem* node) {
  if (!node) return;
  const int state = node->data(0, kStateRole).toInt();
  if (state == kGroupState) {
    // Only the sign of the answer is used: a negative one leaves the selection on the group and
    // the details as they were, otherwise the first child is taken.
    const int first = FModel->TreeChange(state, node->data(0, kGroupIndexRole).toInt());
    if (first < 0 || node->childCount() == 0) return;
    FTree->collapseAll();
    QTreeWidgetItem* sample = node->child(0);
    // Scrolling to the sample also expands its group again after collapseAll, which leaves just
    // that group open.
    FTree->scrollToItem(sample);
    // Calls TreeChange again, now with the sample's number, and that inner call fills in the
    // details. Hence the return straight after it.
    FTree->setCurrentItem(sample);
    return;
  }
  Guarded([&] { FModel->TreeChange(state); });
  // Reached even when the model threw: the buttons and texts are read from the model afresh, so
  // they show its present state and not the one expected.
  FDesignB->setEnabled(FModel->ButtonsEnabled());
  FPreviewB->setEnabled(FModel->ButtonsEnabled());
  FFileNameL->setText(Q(FModel->FileLabel()));
  QStringList lines;
  for (const std::string& line : FModel->Description()) lines << Q(line);
  FDescriptionM->setPlainText(lines.join('\n'));
}

void TForm1::PreviewBClick() {
  Guarded([this] { FModel->Report().ShowReport(true); });
}

void TForm1::DesignBClick() {
  Guarded([this] { FModel->Report().DesignReport(true, false); });
}

void TForm1::Label5Click() { QDesktopServices::openUrl(QUrl(kWebAddress)); }

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FLabel5 && event->type() == QEvent::MouseButtonRelease) {
    Label5Click();
    // Marks the release as handled, so the label does not get it too; other events go on to
    // QDialog.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace vqx
