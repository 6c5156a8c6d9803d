#pragma once
// Handlers of the main window's inputs, the browse button and the make button.

// ContentChanged of the photo-path box, and of the name and age boxes routed to it.
void OnPhotoPathChanged();
// ItemSelected of the sex list, and of the template list routed to it.
void OnSexSelected();
// ItemSelected of the template list itself: enables the three input boxes.
void OnTemplateSelected();
// The browse button: a picture file chosen in the open-file dialog becomes the photo path.
void OnBrowseClicked();
// The make button: saves the hidden canvas as a BMP file chosen in the save-file dialog.
void OnMakeClicked();

inline constexpr const char* kPhotoFilter = "图片文件(*.bmp;*.jpg;*.gif)|*.bmp;*.jpg;*.gif";
inline constexpr const char* kCertificateFilter = "图片文件(*.bmp)|*.bmp";
