// The system's fonts through GDI. Bytes come from the font file mapped read-only when the registry
// names it and it matches what GDI reports, else from GetFontData ('ttcf' for a whole collection).
#include "toolkit/text/gdi_font_source.hpp"

#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "toolkit/backends/win32/handles.hpp"
#include "toolkit/backends/win32/utf16.hpp"

namespace toolkit {

namespace {

using win32::DcOwner;
using win32::FontOwner;
using win32::HandleOwner;
using win32::KeyOwner;

constexpr DWORD TTCF_TAG = 0x66637474;  // 'ttcf' as GetFontData takes it (bytes reversed)

std::wstring lower(std::wstring s) {
    for (wchar_t& c : s) c = wchar_t(std::towlower(c));
    return s;
}

// A read-only view of a font file.
class MappedFile final : public FontBlob {
public:
    static std::shared_ptr<const FontBlob> open(const std::wstring& path) {
        HandleOwner file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.get() == INVALID_HANDLE_VALUE) return nullptr;
        LARGE_INTEGER size{};
        if (!GetFileSizeEx(file.get(), &size) || size.QuadPart <= 0) return nullptr;
        HandleOwner mapping(CreateFileMappingW(file.get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
        if (!mapping) return nullptr;
        void* view = MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, 0);
        if (!view) return nullptr;
        return std::make_shared<MappedFile>(view, std::size_t(size.QuadPart));
    }
    MappedFile(void* view, std::size_t size) : view_(view), size_(size) {}
    ~MappedFile() override { UnmapViewOfFile(view_); }
    std::span<const std::uint8_t> bytes() const override { return {static_cast<const std::uint8_t*>(view_), size_}; }
    bool is_mapped() const override { return true; }

private:
    void* view_;
    std::size_t size_;
};

// Scripts searched for separately: one answer each is remembered.
enum class Script { hangul, kana, han, other };

Script script_of(char32_t c) {
    if ((c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) || (c >= 0xAC00 && c <= 0xD7AF)) return Script::hangul;
    if (c >= 0x3040 && c <= 0x30FF) return Script::kana;
    if ((c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF)) return Script::han;
    return Script::other;
}

BYTE charset_for_family(const std::wstring& family) {
    std::wstring f = lower(family);
    if (f == L"malgun gothic") return HANGUL_CHARSET;
    if (f == L"yu gothic ui" || f == L"yu gothic" || f == L"meiryo ui") return SHIFTJIS_CHARSET;
    if (f == L"microsoft yahei ui" || f == L"microsoft yahei") return GB2312_CHARSET;
    return DEFAULT_CHARSET;
}

std::vector<BYTE> charsets_for(Script s) {
    switch (s) {
    case Script::hangul:
        return {HANGUL_CHARSET, DEFAULT_CHARSET};
    case Script::kana:
        return {SHIFTJIS_CHARSET, DEFAULT_CHARSET};
    case Script::han:
        return {GB2312_CHARSET, SHIFTJIS_CHARSET, CHINESEBIG5_CHARSET, DEFAULT_CHARSET};
    case Script::other:
        break;
    }
    return {DEFAULT_CHARSET};
}

class GdiFontSource final : public FontSource {
public:
    GdiFontSource() : dc_(CreateCompatibleDC(nullptr)) { read_font_registry(); }

    std::shared_ptr<const FontFace> face(std::string_view family, int weight) override {
        std::wstring wfamily = win32::to_utf16(family);
        auto key = std::make_pair(lower(wfamily), weight);
        if (auto it = by_request_.find(key); it != by_request_.end()) return it->second;
        std::shared_ptr<const FontFace> face;
        // Semibold faces are families of their own in GDI ("Segoe UI Semibold").
        if (weight == 600) face = open(wfamily + L" Semibold", weight, charset_for_family(wfamily), true);
        if (!face && is_monospace_family(family)) {
            // Missing, GDI's default pitch would substitute a proportional face:
            // ask for any fixed-pitch one instead, then for the usual ones by name.
            face = open(wfamily, weight, DEFAULT_CHARSET, true);
            if (!face) face = open(wfamily, weight, DEFAULT_CHARSET, false, true);
            for (const wchar_t* other : {L"Courier New", L"Lucida Console", L"DejaVu Sans Mono", L"Liberation Mono"})
                if (!face) face = open(other, weight, DEFAULT_CHARSET, true, true);
        }
        if (!face) face = open(wfamily, weight, charset_for_family(wfamily));
        by_request_[key] = face;
        return face;
    }

    std::vector<std::string> fallback_families() const override {
        return {"Segoe UI", "Malgun Gothic", "Yu Gothic UI", "Microsoft YaHei UI", "Segoe UI Symbol"};
    }

    std::shared_ptr<const FontFace> face_for(char32_t c, int weight) override {
        if (c > 0xFFFF || !dc_) return nullptr;  // GDI's coverage query takes UTF-16 units
        Script script = script_of(c);
        // CJK is searched once per script; a face found for a script serves its other characters.
        auto script_key = std::make_pair(-int(script) - 1, weight);
        if (script != Script::other) {
            if (auto it = searched_.find(script_key); it != searched_.end() && it->second && it->second->has_glyph(c))
                return it->second;
        }
        auto char_key = std::make_pair(int(c), weight);
        if (auto it = searched_.find(char_key); it != searched_.end()) return it->second;
        std::shared_ptr<const FontFace> found;
        for (BYTE charset : charsets_for(script)) {
            for (const std::wstring& family : families(charset)) {
                if (!covers(family, charset, wchar_t(c))) continue;
                found = open(family, weight, charset);
                if (found && found->has_glyph(c)) break;
                found = nullptr;
            }
            if (found) break;
        }
        searched_[char_key] = found;
        if (script != Script::other && found && !searched_.count(script_key)) searched_[script_key] = found;
        return found;
    }

    std::size_t faces_opened() const override { return faces_.size(); }

private:
    FontOwner create(const std::wstring& family, int weight, BYTE charset, bool fixed_pitch = false) const {
        LOGFONTW lf{};
        lf.lfHeight = -2048;
        lf.lfWeight = weight;
        lf.lfCharSet = charset;
        if (fixed_pitch) lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
        lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
        lf.lfQuality = ANTIALIASED_QUALITY;
        wcsncpy(lf.lfFaceName, family.c_str(), LF_FACESIZE - 1);
        return FontOwner(CreateFontIndirectW(&lf));
    }

    // Whether GDI's font for the family maps `c` to a glyph, without reading the font's bytes.
    bool covers(const std::wstring& family, BYTE charset, wchar_t c) const {
        FontOwner font = create(family, 400, charset);
        if (!font) return false;
        HGDIOBJ old = SelectObject(dc_.get(), font.get());
        WORD index = 0xFFFF;
        DWORD r = GetGlyphIndicesW(dc_.get(), &c, 1, &index, GGI_MARK_NONEXISTING_GLYPHS);
        SelectObject(dc_.get(), old);
        return r != GDI_ERROR && index != 0xFFFF;
    }

    // Families installed for a character set, '@' (vertical) variants left out.
    const std::vector<std::wstring>& families(BYTE charset) {
        auto it = enumerated_.find(charset);
        if (it != enumerated_.end()) return it->second;
        std::vector<std::wstring> list;
        LOGFONTW lf{};
        lf.lfCharSet = charset;
        EnumFontFamiliesExW(
            dc_.get(), &lf,
            [](const LOGFONTW* f, const TEXTMETRICW*, DWORD type, LPARAM param) -> int {
                auto* out = reinterpret_cast<std::vector<std::wstring>*>(param);
                if ((type & TRUETYPE_FONTTYPE) && f->lfFaceName[0] != L'@') out->push_back(f->lfFaceName);
                return 1;
            },
            reinterpret_cast<LPARAM>(&list), 0);
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
        return enumerated_.emplace(charset, std::move(list)).first->second;
    }

    // `exact`: only that family, not what GDI would substitute for it; `fixed_pitch`:
    // only a fixed-pitch face.
    std::shared_ptr<const FontFace> open(const std::wstring& family, int weight, BYTE charset, bool exact = false,
                                         bool fixed_pitch = false) {
        if (!dc_) return nullptr;
        FontOwner font = create(family, weight, charset, fixed_pitch);
        if (!font) return nullptr;
        HGDIOBJ old = SelectObject(dc_.get(), font.get());
        wchar_t chosen[LF_FACESIZE] = {};
        GetTextFaceW(dc_.get(), LF_FACESIZE, chosen);
        TEXTMETRICW tm{};
        // TMPF_FIXED_PITCH set means variable pitch (the name is the wrong way round).
        const bool proportional = !GetTextMetricsW(dc_.get(), &tm) || (tm.tmPitchAndFamily & TMPF_FIXED_PITCH);
        if ((exact && lower(chosen) != lower(family)) || (fixed_pitch && proportional)) {
            SelectObject(dc_.get(), old);
            return nullptr;
        }
        std::shared_ptr<const FontFace> face = open_selected();
        SelectObject(dc_.get(), old);
        return face;
    }

    // The face GDI selected into the DC: one face per distinct font, one blob per file.
    std::shared_ptr<const FontFace> open_selected() {
        HDC dc = dc_.get();
        std::wstring full_name;
        UINT otm_size = GetOutlineTextMetricsW(dc, 0, nullptr);
        if (otm_size > 0) {
            std::vector<std::uint8_t> buf(otm_size);
            auto* otm = reinterpret_cast<OUTLINETEXTMETRICW*>(buf.data());
            if (GetOutlineTextMetricsW(dc, otm_size, otm))
                // The face name is the full name (name ID 4) that the registry's font list uses;
                // otmpFullName is the unique identifier.
                full_name = reinterpret_cast<const wchar_t*>(buf.data() + reinterpret_cast<std::uintptr_t>(otm->otmpFaceName));
        }
        DWORD collection_size = GetFontData(dc, TTCF_TAG, 0, nullptr, 0);
        bool collection = collection_size != GDI_ERROR && collection_size > 0;
        DWORD size = collection ? collection_size : GetFontData(dc, 0, 0, nullptr, 0);
        if (size == GDI_ERROR || size == 0) return nullptr;
        // The selected face's table directory identifies it inside a collection.
        std::vector<std::uint8_t> directory(12);
        if (GetFontData(dc, 0, 0, directory.data(), 12) != 12) return nullptr;
        std::size_t tables = (std::size_t(directory[4]) << 8) | directory[5];
        directory.resize(12 + 16 * tables);
        if (GetFontData(dc, 0, 0, directory.data(), DWORD(directory.size())) != directory.size()) return nullptr;

        std::wstring blob_key = lower(full_name) + L"|" + std::to_wstring(size);
        std::shared_ptr<const FontBlob> blob;
        if (auto it = blobs_.find(blob_key); it != blobs_.end()) blob = it->second.lock();
        if (!blob) blob = mapped(full_name, size);
        if (!blob) {
            std::vector<std::uint8_t> bytes(size);
            if (GetFontData(dc, collection ? TTCF_TAG : 0, 0, bytes.data(), size) != size) return nullptr;
            blob = FontBlob::from_bytes(std::move(bytes));
        }
        blobs_[blob_key] = blob;

        int index = 0;
        if (collection) {
            auto data = blob->bytes();
            int count = FontFace::face_count(data);
            index = -1;
            for (int i = 0; i < count && index < 0; ++i) {
                int offset = stbtt_offset(data, i);
                if (offset >= 0 && std::size_t(offset) + directory.size() <= data.size() &&
                    std::equal(directory.begin(), directory.end(), data.begin() + offset))
                    index = i;
            }
            if (index < 0) index = 0;
        }
        std::wstring face_key = blob_key + L"#" + std::to_wstring(index);
        if (auto it = faces_.find(face_key); it != faces_.end()) return it->second;
        auto face = FontFace::open(blob, index);
        if (face) faces_[face_key] = face;
        return face;
    }

    static int stbtt_offset(std::span<const std::uint8_t> data, int index) {
        // The collection header: 'ttcf', version, count, then one 32-bit offset per face.
        if (data.size() < 12 || !std::equal(data.begin(), data.begin() + 4, "ttcf")) return index == 0 ? 0 : -1;
        std::size_t at = 12 + 4 * std::size_t(index);
        if (at + 4 > data.size()) return -1;
        return int((std::uint32_t(data[at]) << 24) | (std::uint32_t(data[at + 1]) << 16) |
                   (std::uint32_t(data[at + 2]) << 8) | data[at + 3]);
    }

    // The registry's font list: full names (as "A & B (TrueType)") to file paths.
    void read_font_registry() {
        wchar_t windir[MAX_PATH];
        UINT n = GetWindowsDirectoryW(windir, MAX_PATH);
        std::wstring fonts_dir = n ? std::wstring(windir, n) + L"\\Fonts\\" : L"";
        for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
            HKEY key = nullptr;
            if (RegOpenKeyExW(root, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts", 0, KEY_READ, &key) !=
                ERROR_SUCCESS)
                continue;
            const KeyOwner key_owner(key);
            for (DWORD i = 0;; ++i) {
                wchar_t name[512];
                wchar_t value[MAX_PATH];
                DWORD name_len = 512, value_bytes = sizeof value, type = 0;
                LONG r = RegEnumValueW(key, i, name, &name_len, nullptr, &type, reinterpret_cast<BYTE*>(value), &value_bytes);
                if (r == ERROR_NO_MORE_ITEMS) break;
                if (r != ERROR_SUCCESS || type != REG_SZ) continue;
                std::wstring file(value, wcsnlen(value, value_bytes / sizeof(wchar_t)));
                if (file.find(L'\\') == std::wstring::npos) file = fonts_dir + file;
                std::wstring names(name, name_len);
                if (auto paren = names.rfind(L" ("); paren != std::wstring::npos) names.resize(paren);
                for (std::size_t start = 0;;) {
                    std::size_t amp = names.find(L" & ", start);
                    files_[lower(names.substr(start, amp - start))] = file;
                    if (amp == std::wstring::npos) break;
                    start = amp + 3;
                }
            }
        }
    }

    // The font file mapped read-only, when the registry knows it and its size is what GDI reports.
    std::shared_ptr<const FontBlob> mapped(const std::wstring& full_name, DWORD size) const {
        auto it = files_.find(lower(full_name));
        if (it == files_.end()) return nullptr;
        auto blob = MappedFile::open(it->second);
        if (!blob || blob->bytes().size() != size) return nullptr;
        return blob;
    }

    DcOwner dc_;
    std::map<std::wstring, std::wstring> files_;
    std::map<std::pair<std::wstring, int>, std::shared_ptr<const FontFace>> by_request_;
    std::map<std::wstring, std::shared_ptr<const FontFace>> faces_;
    std::map<std::wstring, std::weak_ptr<const FontBlob>> blobs_;
    std::map<BYTE, std::vector<std::wstring>> enumerated_;
    std::map<std::pair<int, int>, std::shared_ptr<const FontFace>> searched_;
};

}  // namespace

std::shared_ptr<FontSource> make_gdi_font_source() { return std::make_shared<GdiFontSource>(); }

}  // namespace toolkit
