/*
 * Builds a small modal form whose widgets are themselves the storage: the caller may preset the
 * text, runs the dialog, and reads the answers from the same object afterwards.
 */
#include "preview/vqxSearchDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "platform/vqxQtPrivate.h"
#include "preview/vqxPreviewTexts.h"

namespace vqx {

TvqxSearchDialog::TvqxSearchDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(PreviewText("pvFind"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(PreviewText("pvTextToFind"), this));
  FText = new QLineEdit(this);
  FCase = new QCheckBox(PreviewText("pvCaseSensitive"), this);
  FTop = new QCheckBox(PreviewText("pvFromBeginning"), this);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(FText);
  layout->addWidget(FCase);
  layout->addWidget(FTop);
  layout->addWidget(buttons);
}

// Reads the live widget, so the answer stays available after the dialog closes, for as long as the
// object exists.
std::string TvqxSearchDialog::Text() const { return FromQString(FText->text()); }
void TvqxSearchDialog::SetText(const std::string& text) {
  FText->setText(ToQString(text));
  // With the preset text selected, the first key typed replaces it, while Enter searches for it
  // again.
  FText->selectAll();
}
bool TvqxSearchDialog::CaseSensitive() const { return FCase->isChecked(); }
bool TvqxSearchDialog::FromBeginning() const { return FTop->isChecked(); }

}  // namespace vqx
