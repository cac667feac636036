#pragma once
// "Connections": the standalone designer's named database connections. Each has a name, a
// database and its parameters; "Use" gives the selected database components of the report the
// chosen connection. Changes are kept when the dialog closes with OK.

#include <QDialog>

#include "designer/core/vqxConnections.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

namespace vqx {

class TvqxDesignSession;

class TvqxConnectionsForm : public QDialog {
  Q_OBJECT
public:
  TvqxConnectionsForm(TvqxDesignSession& session, TvqxConnections& connections, QWidget* parent = nullptr);
  QListWidget& List() const noexcept { return *FList; }
  QLineEdit& Name() const noexcept { return *FName; }
  QLineEdit& Database() const noexcept { return *FDatabase; }
  QPlainTextEdit& Params() const noexcept { return *FParams; }
  QLabel& Message() const noexcept { return *FMessage; }
  // The buttons: a new entry from the fields, the selected one from the fields, remove it,
  // and give it to the selected database components (true when one took it).
  void AddConnection();
  void ChangeConnection();
  void RemoveConnection();
  bool UseConnection();
  void accept() override;

private:
  void Fill(int current);
  void Show(int row);
  TvqxConnection FromFields() const;
  void Refuse(const std::string& why);

  TvqxDesignSession& FSession;
  TvqxConnections& FTarget;
  TvqxConnections FWorking;  // written back on OK
  QListWidget* FList;
  QLineEdit* FName;
  QLineEdit* FDatabase;
  QPlainTextEdit* FParams;
  QLabel* FMessage;
};

}  // namespace vqx
