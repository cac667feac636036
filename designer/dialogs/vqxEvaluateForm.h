#pragma once
// "Evaluate": an expression in the report's script language and its value, for trying out
// expressions and script functions while a template is written.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace vqx {

class TvqxReport;

class TvqxEvaluateForm : public QDialog {
  Q_OBJECT
public:
  TvqxEvaluateForm(TvqxReport& report, const QString& expression, QWidget* parent = nullptr);
  QLineEdit& Expression() const noexcept { return *FExpression; }
  QPlainTextEdit& Result() const noexcept { return *FResult; }
  void Evaluate();

private:
  TvqxReport& FReport;
  QLineEdit* FExpression;
  QPlainTextEdit* FResult;
};

}  // namespace vqx
