#pragma once
// "Picture": the picture shown at its size, loaded from a file or cleared, and for a picture
// object how it is fitted into the object. Writes back only on OK.

#include <QDialog>

#include "platform/vqxPicture.h"

class QCheckBox;
class QLabel;

namespace vqx {

class TvqxPictureView;

class TvqxPictureEditorForm : public QDialog {
  Q_OBJECT
public:
  // `view` is the picture's object, when it belongs to one (its fitting options are shown).
  TvqxPictureEditorForm(TPicture& picture, TvqxPictureView* view, QWidget* parent = nullptr);
  // Loads a picture file; false with the reason shown.
  bool LoadFile(const QString& file);
  void ClearPicture();
  QLabel& Message() const noexcept { return *FMessage; }
  QCheckBox& Stretched() const noexcept { return *FStretched; }
  QCheckBox& Center() const noexcept { return *FCenter; }
  QCheckBox& KeepAspectRatio() const noexcept { return *FKeepAspect; }
  const Picture& Working() const noexcept { return FWorking; }
  void accept() override;

private:
  void ShowPicture();
  TPicture& FTarget;
  TvqxPictureView* FView;
  Picture FWorking;
  QLabel* FImage;
  QLabel* FSize;
  QLabel* FMessage;
  QCheckBox* FStretched;
  QCheckBox* FCenter;
  QCheckBox* FKeepAspect;
};

}  // namespace vqx
