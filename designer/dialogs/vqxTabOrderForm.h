#pragma once
// "Tab Order": the order in which the controls of a dialog page take the focus, which is the
// order of the page's children. Up and Down move the selected control; OK reorders the page.

#include <QDialog>
#include <vector>

class QListWidget;

namespace vqx {

class TvqxComponent;

class TvqxTabOrderForm : public QDialog {
  Q_OBJECT
public:
  TvqxTabOrderForm(TvqxComponent& page, QWidget* parent = nullptr);
  QListWidget& List() const noexcept { return *FList; }
  void MoveUp();
  void MoveDown();
  void accept() override;

private:
  void Swap(int row, int other);
  TvqxComponent& FPage;
  std::vector<TvqxComponent*> FOrder;
  QListWidget* FList;
};

}  // namespace vqx
