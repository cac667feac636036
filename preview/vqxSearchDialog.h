#pragma once
// The text search dialog: the text, "Case sensitive" and "Search from beginning".

#include <QDialog>
#include <string>

class QCheckBox;
class QLineEdit;

namespace vqx {

class TvqxSearchDialog : public QDialog {
  Q_OBJECT
public:
  explicit TvqxSearchDialog(QWidget* parent = nullptr);
  std::string Text() const;
  void SetText(const std::string& text);
  bool CaseSensitive() const;
  bool FromBeginning() const;

private:
  QLineEdit* FText;
  QCheckBox* FCase;
  QCheckBox* FTop;
};

}  // namespace vqx
