#pragma once

#include <QString>

class CardPhoto;
class QWidget;

// Picture files of the user's choice, outside the system's folders: the
// catalog window loads its photo from one, and it and the webcam window save
// a copy of their picture to one.
namespace PhotoFiles {

// Asks for a picture file to load; empty when the user cancels.
QString askPictureToLoad(QWidget *parent);

// Asks for a file name, starting on "Foto.jpg", and writes `photo` there in
// the format its extension names. A name whose extension names no format
// that can be written gives no file and no message. When the file cannot be
// written the picture stays where it is and a warning says so.
void saveCopy(QWidget *parent, const CardPhoto &photo);

} // namespace PhotoFiles
