/*
 * Edits a copy of a picture and hands it back on acceptance. FWorking is copied from the target at
 * construction, and loading or clearing changes only that copy. ShowPicture derives the preview
 * and the size label from FWorking, so it has to follow each change to it. The target and the view
 * are held by reference and pointer, so both must outlive the dialog.
 */
#include "designer/dialogs/vqxPictureEditorForm.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "designer/vqxObjectDialogs.h"
#include "platform/vqxQtPrivate.h"
#include "preview/vqxIcons.h"
#include "report/vqxPictureView.h"

namespace vqx {

TvqxPictureEditorForm::TvqxPictureEditorForm(TPicture& picture, TvqxPictureView* view, QWidget* parent)
    : QDialog(parent), FTarget(picture), FView(view), FWorking(picture.Value()) {
  setWindowTitle(tr("Picture"));
  setObjectName("PictureEditor");
  auto* layout = new QVBoxLayout(this);
  auto* tools = new QHBoxLayout;
  auto* load = new QPushButton(vqxIcon("open"), tr("Load..."), this);
  auto* clear = new QPushButton(tr("Clear"), this);
  tools->addWidget(load);
  tools->addWidget(clear);
  tools->addStretch();
  FSize = new QLabel(this);
  tools->addWidget(FSize);
  layout->addLayout(tools);
  auto* area = new QScrollArea(this);
  FImage = new QLabel(area);
  FImage->setAlignment(Qt::AlignCenter);
  area->setWidget(FImage);
  // The label grows to fill the area, so a small picture is centred, while one larger than the
  // area makes it scroll.
  area->setWidgetResizable(true);
  area->setMinimumSize(320, 220);
  layout->addWidget(area, 1);
  FStretched = new QCheckBox(tr("Stretch to the object"), this);
  FCenter = new QCheckBox(tr("Center"), this);
  FKeepAspect = new QCheckBox(tr("Keep aspect ratio"), this);
  auto* fitting = new QHBoxLayout;
  for (QCheckBox* c : {FStretched, FCenter, FKeepAspect}) {
    fitting->addWidget(c);
    // The boxes are created even without a view, because the accessors dereference them; they are
    // just hidden.
    c->setVisible(view != nullptr);
  }
  fitting->addStretch();
  layout->addLayout(fitting);
  if (view) {
    FStretched->setChecked(view->Stretched());
    FCenter->setChecked(view->Center());
    FKeepAspect->setChecked(view->KeepAspectRatio());
  }
  FMessage = vqxRefusalLabel(this);
  FMessage->hide();
  layout->addWidget(FMessage);
  layout->addWidget(vqxOkCancelButtons(*this));
  connect(load, &QPushButton::clicked, this, [this] {
    const QString file = QFileDialog::getOpenFileName(this, tr("Picture"), {},
                                                      tr("Pictures (*.png *.jpg *.jpeg *.bmp *.gif *.tif *.tiff)"));
    // The name is empty when the file dialog was cancelled.
    if (!file.isEmpty()) LoadFile(file);
  });
  connect(clear, &QPushButton::clicked, this, &TvqxPictureEditorForm::ClearPicture);
  ShowPicture();
  resize(480, 400);
}

void TvqxPictureEditorForm::ShowPicture() {
  if (FWorking.Empty()) {
    FImage->setPixmap({});
    // A label shows either a pixmap or a text, so the text is set last.
    FImage->setText(tr("(no picture)"));
    FSize->clear();
    return;
  }
  FImage->setPixmap(QPixmap::fromImage(PictureImage(FWorking)));
  FSize->setText(tr("%1 x %2").arg(FWorking.Width()).arg(FWorking.Height()));
}

bool TvqxPictureEditorForm::LoadFile(const QString& file) {
  // Loading goes into a local picture first, so a file that throws leaves FWorking and the preview
  // as they were.
  Picture loaded;
  try {
    loaded.LoadFromFile(file.toStdString());
  } catch (const std::exception& e) {
    FMessage->setText(QString::fromStdString(e.what()));
    FMessage->show();
    return false;
  }
  // Removes the message of an earlier failed load.
  FMessage->hide();
  FWorking = std::move(loaded);
  ShowPicture();
  return true;
}

void TvqxPictureEditorForm::ClearPicture() {
  FWorking.Clear();
  ShowPicture();
}

// Writes everything back before QDialog::accept ends the dialog, so a caller returning from exec
// already sees the new values. Rejecting never gets here, which leaves the target unchanged.
void TvqxPictureEditorForm::accept() {
  FTarget.SetValue(FWorking);
  if (FView) {
    FView->SetStretched(FStretched->isChecked());
    FView->SetCenter(FCenter->isChecked());
    FView->SetKeepAspectRatio(FKeepAspect->isChecked());
  }
  QDialog::accept();
}

}  // namespace vqx
