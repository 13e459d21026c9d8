#include "pictures/picture_saving.h"

#include "pictures/file_dialog.h"
#include "platform/picture_file.h"
#include "sheet/form1.h"

namespace vemora {

void savePictureAction(Form1& form) {
    trap(form, QStringLiteral("Ошибка записи файла"), [&] {
        form.module().msgText = QString::fromLatin1(kBmpFilter);
        prepareFileDialog(form);
        form.cd1().showSave();
        form.state().fileName = form.cd1().fileName;
        savePictureBmp(form.sheet()->image(), form.state().fileName);
    });
}

}  // namespace vemora
