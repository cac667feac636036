#pragma once
// A data set over a Qt item model: one row of the model per row of the data set, one field per
// column, named by the column's horizontal header. Values come from the edit role (typed as
// the model holds them: numbers, text, booleans, dates), display text from the display role;
// both roles can be changed. The model is not owned; once it is destroyed the data set has no
// rows. Read on the thread the model lives on.

#include <QPointer>

#include "report/data/vqxDBSet.h"

class QAbstractItemModel;

namespace vqx {

class TvqxItemModelDataSet : public TvqxDataSet {
  VQX_CLASS(TvqxItemModelDataSet)
  explicit TvqxItemModelDataSet(TComponent* owner, QAbstractItemModel* model = nullptr);

  QAbstractItemModel* Model() const noexcept { return FModel.data(); }
  void SetModel(QAbstractItemModel* model) { FModel = model; }
  int ValueRole() const noexcept { return FValueRole; }
  void SetValueRole(int role) noexcept { FValueRole = role; }
  int DisplayRole() const noexcept { return FDisplayRole; }
  void SetDisplayRole(int role) noexcept { FDisplayRole = role; }

  // The rows are the model's rows when the run starts.
  void First() override;
  std::int32_t RecordCount() override;

  Variant GetValue(const std::string& index) override;
  std::string GetDisplayText(const std::string& index) override;
  TvqxFieldType GetFieldType(const std::string& index) override;
  std::int32_t FieldsCount() override;
  void GetFieldList(StringList& list) override;

private:
  // The column of `field` (its header's text); -1 after reporting a field that is not there.
  int Column(const std::string& field);
  std::int32_t Rows() const;

  QPointer<QAbstractItemModel> FModel;
  int FValueRole;
  int FDisplayRole;
};

}  // namespace vqx
