/*
 * Lays a temporary text editor or list over a rectangle of the surface and hands the result to the
 * caller's callback. EditText and ChooseFrom open a control and keep its callback; FinishText and
 * FinishList close it, and eventFilter calls them for keys and for lost focus. One control of each
 * kind is open at a time, since opening a new one first ends the old one. The closing methods
 * clear the shared pointer and callback before they run anything foreign, so a second call for the
 * same control does nothing.
 */
#include "preview/vqxInPlaceHostWidget.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace vqx {
namespace {

// A QRect built from two points includes its bottom right corner, hence the minus 1: Left 10 and
// Right 110 give the columns 10 to 109, a width of 100.
QRect ToQRect(const TvqxRect& r) {
  return QRect(QPoint(static_cast<int>(r.Left), static_cast<int>(r.Top)),
               QPoint(static_cast<int>(r.Right) - 1, static_cast<int>(r.Bottom) - 1));
}

// Text objects keep CR LF line ends; the control works with LF.
QString FromReport(const std::string& text) {
  return QString::fromStdString(text).replace("\r\n", "\n");
}
// QString::replace changes the string in place, so it works on a copy of the const argument.
std::string ToReport(const QString& text) {
  QString t = text;
  return t.replace("\n", "\r\n").toStdString();
}

}  // namespace

TvqxInPlaceHostWidget::TvqxInPlaceHostWidget(QWidget& surface, std::function<void(TvqxComponent&)> changed)
    : FSurface(surface), FChanged(std::move(changed)) {}

// The controls are children of the surface, not of this object, so they are deleted here. When the
// surface went first, the QPointers are already null and the deletes do nothing.
TvqxInPlaceHostWidget::~TvqxInPlaceHostWidget() {
  delete FText.data();
  delete FList.data();
}

void TvqxInPlaceHostWidget::EditText(const TvqxRect& rect, const std::string& text, bool wordWrap,
                                     std::function<void(const std::string&)> done) {
  FinishText(true);
  auto* edit = new QPlainTextEdit(&FSurface);
  edit->setObjectName("InPlaceText");
  edit->setPlainText(FromReport(text));
  edit->setLineWrapMode(wordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  edit->setFrameShape(QFrame::Box);
  edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  edit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  edit->document()->setDocumentMargin(2);
  // Room for every line (up to a few) even on a thin object, never beyond the surface.
  QRect r = ToQRect(rect);
  // One block gives 2 lines and five give 6; the clamp stops at 8, after which the scroll bar
  // takes over.
  const int lines = std::clamp(static_cast<int>(edit->document()->blockCount()) + 1, 2, 8);
  r.setWidth(std::max(r.width(), 120));
  r.setHeight(std::max(r.height(), lines * edit->fontMetrics().lineSpacing() + 10));
  r = r.intersected(FSurface.rect().adjusted(0, 0, -1, -1));
  edit->setGeometry(r);
  edit->installEventFilter(this);
  FText = edit;
  FTextDone = std::move(done);
  edit->show();
  edit->setFocus();
  edit->selectAll();
}

void TvqxInPlaceHostWidget::FinishText(bool keep) {
  if (!FText) return;
  QPlainTextEdit* edit = FText;
  // Cleared before hide and setFocus: the focus change they cause must find no open edit, or the
  // text would be handed over twice.
  FText = nullptr;
  auto done = std::move(FTextDone);
  FTextDone = nullptr;
  const std::string text = ToReport(edit->toPlainText());
  edit->removeEventFilter(this);
  edit->hide();
  edit->deleteLater();
  FSurface.setFocus();
  // Last, when the members are free again, so the callback may open another edit.
  if (keep && done) done(text);
}

void TvqxInPlaceHostWidget::ChooseFrom(const TvqxRect& rect, const std::vector<std::string>& items, int current,
                                       std::function<void(int)> chosen) {
  FinishList(-1);
  auto* list = new QListWidget(&FSurface);
  list->setObjectName("InPlaceList");
  for (const std::string& item : items) list->addItem(QString::fromStdString(item));
  if (current >= 0) list->setCurrentRow(current);
  list->setGeometry(ToQRect(rect));
  list->installEventFilter(this);
  // One click can raise both itemActivated and itemClicked, depending on the platform's style. The
  // first closes the list; the second finds FList null and returns.
  connect(list, &QListWidget::itemActivated, this, [this, list](QListWidgetItem* item) { FinishList(list->row(item)); });
  connect(list, &QListWidget::itemClicked, this, [this, list](QListWidgetItem* item) { FinishList(list->row(item)); });
  FList = list;
  FChosen = std::move(chosen);
  list->show();
  list->setFocus();
}

void TvqxInPlaceHostWidget::FinishList(int chosen) {
  if (!FList) return;
  QListWidget* list = FList;
  FList = nullptr;
  auto done = std::move(FChosen);
  FChosen = nullptr;
  list->removeEventFilter(this);
  list->hide();
  list->deleteLater();
  FSurface.setFocus();
  if (chosen >= 0 && done) done(chosen);
}

void TvqxInPlaceHostWidget::Changed(TvqxComponent& object) {
  if (FChanged) FChanged(object);
}

bool TvqxInPlaceHostWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FText.data()) {
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Escape) {
        FinishText(false);
        return true;
      }
      if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() & Qt::ControlModifier) {
        FinishText(true);
        return true;
      }
    } else if (event->type() == QEvent::FocusOut) {
      // Leaving the control keeps the text; later, so the focus change finishes first.
      QTimer::singleShot(0, this, [this, edit = FText] {
        // By the time the timer fires, this edit may be closed or replaced by another. The
        // comparison keeps a late timer from ending the newer one.
        if (FText == edit) FinishText(true);
      });
    }
  } else if (watched == FList.data()) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      FinishList(-1);
      return true;
    }
    if (event->type() == QEvent::FocusOut)
      QTimer::singleShot(0, this, [this, list = FList] {
        // Unlike the text, a list that loses the focus is dropped: -1 closes it without calling
        // the callback.
        if (FList == list) FinishList(-1);
      });
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace vqx
