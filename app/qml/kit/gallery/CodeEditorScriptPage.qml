import QtQuick

// A JavaScript overwrite script in the code editor, edited (save on).
CodeEditorGalleryPage {
    script: true
}
