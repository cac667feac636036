/*
 * Runs one expression against the report and shows the outcome in a read-only box; the button, the
 * Return key and a non-blank starting expression all end in the same Evaluate call.
 */
#include "designer/dialogs/vqxEvaluateForm.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "designer/core/vqxEditorForms.h"

namespace vqx {

TvqxEvaluateForm::TvqxEvaluateForm(TvqxReport& report, const QString& expression, QWidget* parent)
    : QDialog(parent), FReport(report), FExpression(new QLineEdit(expression, this)),
      FResult(new QPlainTextEdit(this)) {
  setWindowTitle(tr("Evaluate"));
  setObjectName("Evaluate");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(tr("Expression:"), this));
  auto* row = new QHBoxLayout;
  auto* evaluate = new QPushButton(tr("Evaluate"), this);
  evaluate->setDefault(true);
  row->addWidget(FExpression, 1);
  row->addWidget(evaluate);
  layout->addLayout(row);
  layout->addWidget(new QLabel(tr("Result:"), this));
  FResult->setReadOnly(true);
  layout->addWidget(FResult, 1);
  auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
  layout->addWidget(close);
  // Close has the reject role in a button box, so its click arrives as rejected.
  connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(evaluate, &QPushButton::clicked, this, &TvqxEvaluateForm::Evaluate);
  connect(FExpression, &QLineEdit::returnPressed, this, &TvqxEvaluateForm::Evaluate);
  resize(440, 240);
  // Comes last, because Evaluate writes into widgets set up above. A blank expression leaves the
  // result empty.
  if (!expression.trimmed().isEmpty()) Evaluate();
}

void TvqxEvaluateForm::Evaluate() {
  bool failed = false;
  const std::string text = vqxEvaluateText(FReport, FExpression->text().toStdString(), failed);
  FResult->setPlainText(QString::fromStdString(text));
  // The empty style sheet removes the red of an earlier failed run.
  FResult->setStyleSheet(failed ? "color: #b3261e" : "");
}

}  // namespace vqx
