#pragma once
// A word a listener would look for in each section of the manual, in each language: the searches
// of the painted page and of WebKit must find every one of them in its own section.

#include <juce_core/juce_core.h>

#include <array>

namespace tessaly::test
{
struct SectionWords
{
    const char* language;
    std::array<const char*, 14> words; // the words of sections 1 to 14, in page order
};

inline const std::array<SectionWords, 7>& manualSearchWords()
{
    static const std::array<SectionWords, 7> table{{
        {"en",
         {"diagnosis", "output device", "noise clip", "tinnitus", "threshold", "rename", "crossfeed", "file chooser",
          "factory presets", "host", "read-only", "Japanese", "No sound", "unplugged"}},
        {"ru",
         {"диагноз", "устройство вывода", "шумовой клип", "шум в ушах", "порог", "переименовывает", "кроссфид",
          "выбор файла", "заводские пресеты", "хост", "только для чтения", "японском", "Нет звука", "гарнитуры"}},
        {"jp",
         {"診断", "出力デバイス", "ノイズのクリップ", "耳鳴り", "閾値", "名前を変え", "クロスフィード",
          "ファイルを選べ", "ファクトリープリセット", "ホスト", "読み取り専用", "日本語", "音が出ない",
          "ヘッドセット"}},
        {"pt",
         {"diagnóstico", "dispositivo de saída", "clipe de ruído", "zumbido", "limiar", "muda o nome", "crossfeed",
          "escolha de arquivo", "presets de fábrica", "host", "somente leitura", "japonês", "Sem som", "desconectado"}},
        {"de",
         {"Diagnose", "Ausgabegerät", "Rauschclip", "Tinnitus", "Schwelle", "benennt", "Crossfeed", "Dateiauswahl",
          "Werkspresets", "Host", "schreibgeschützt", "Japanisch", "Kein Ton", "ausgesteckt"}},
        {"es",
         {"diagnóstico", "dispositivo de salida", "clip de ruido", "acúfeno", "umbral", "cambia el nombre", "crossfeed",
          "selector de archivos", "preajustes de fábrica", "anfitrión", "solo lectura", "japonés", "No hay sonido",
          "desconectado"}},
        {"fr",
         {"diagnostic", "périphérique de sortie", "extrait de bruit", "acouphènes", "seuil", "renomme", "crossfeed",
          "sélecteur de fichiers", "préréglages d’usine", "hôte", "lecture seule", "japonais", "Pas de son",
          "débranché"}},
    }};
    return table;
}

/** The same words as the search box receives them. */
inline juce::String searchWord(const char* word)
{
    return juce::String::fromUTF8(word);
}
} // namespace tessaly::test
