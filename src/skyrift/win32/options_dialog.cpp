#include "skyrift/win32/options_dialog.h"

#include <commctrl.h>

#include <exception>
#include <iterator>
#include <stdexcept>

#include "common/win32/text.h"
#include "skyrift/win32/resource_ids.h"

namespace norvello {
namespace {

// A row of the dialog per stored setting (options_dialog.rc.in), in the list's order.
constexpr int kSettings = static_cast<int>(std::size(kStoredSettings));

void ShowPosition(HWND dialog, int value_id, HWND slider) {
  const LRESULT position = SendMessageW(slider, TBM_GETPOS, 0, 0);
  SetDlgItemInt(dialog, value_id, static_cast<UINT>(position), FALSE);
}

void SetUpSlider(HWND dialog, int slider_id, int value_id, SliderRange range, int32_t position) {
  HWND slider = GetDlgItem(dialog, slider_id);
  SendMessageW(slider, TBM_SETRANGEMIN, FALSE, range.min);
  SendMessageW(slider, TBM_SETRANGEMAX, FALSE, range.max);
  SendMessageW(slider, TBM_SETLINESIZE, 0, 1);
  SendMessageW(slider, TBM_SETPAGESIZE, 0, 2);
  SendMessageW(slider, TBM_SETTICFREQ, 1, 0);
  SendMessageW(slider, TBM_SETTIPSIDE, TBTS_BOTTOM, 0);  // the value below the thumb, clear of its label
  SendMessageW(slider, TBM_SETPOS, TRUE, position);
  ShowPosition(dialog, value_id, slider);
}

int32_t SliderPosition(HWND dialog, int slider_id) {
  return static_cast<int32_t>(SendDlgItemMessageW(dialog, slider_id, TBM_GETPOS, 0, 0));
}

}  // namespace

DialogResult Win32OptionsDialog::Run(HWND owner) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  if (owner != nullptr && !IsWindow(owner)) owner = nullptr;
  const INT_PTR result =
      DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(SKYRIFT_OPTIONS_DIALOG), owner,
                      &Win32OptionsDialog::Procedure, reinterpret_cast<LPARAM>(this));
  if (result == -1) throw std::runtime_error("cannot show the options dialog");
  // With OK the positions were saved before the dialog ended.
  return result == IDOK ? DialogResult::kOk : DialogResult::kCancel;
}

INT_PTR CALLBACK Win32OptionsDialog::Procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) SetWindowLongPtrW(dialog, DWLP_USER, lparam);
  auto* self = reinterpret_cast<Win32OptionsDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
  return self == nullptr ? FALSE : self->Handle(dialog, message, wparam, lparam);
}

INT_PTR Win32OptionsDialog::Handle(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: {
      for (int i = 0; i < kSettings; ++i)
        SetUpSlider(dialog, SKYRIFT_SETTING_SLIDER(i), SKYRIFT_SETTING_VALUE(i), kStoredSettings[i]->dialog,
                    form_.Position(*kStoredSettings[i]));
      const HINSTANCE instance = GetModuleHandleW(nullptr);
      if (HICON icon = LoadIconW(instance, MAKEINTRESOURCEW(1)))
        SendMessageW(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
      // Without an owner the dialog is the program's only window: it comes to the front.
      SetForegroundWindow(dialog);
      return TRUE;  // the focus goes to the first slider
    }
    case WM_HSCROLL: {
      const HWND slider = reinterpret_cast<HWND>(lparam);
      for (int i = 0; i < kSettings; ++i)
        if (slider == GetDlgItem(dialog, SKYRIFT_SETTING_SLIDER(i)))
          ShowPosition(dialog, SKYRIFT_SETTING_VALUE(i), slider);
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case IDOK:  // the OK button, or Enter
          for (int i = 0; i < kSettings; ++i)
            form_.SetPosition(*kStoredSettings[i], SliderPosition(dialog, SKYRIFT_SETTING_SLIDER(i)));
          try {
            form_.Close(DialogResult::kOk);
          } catch (const std::exception& error) {
            // The dialog stays with the sliders as they are: the user may try again or cancel.
            ShowErrorMessage(dialog, "The settings could not be saved.", error.what());
            return TRUE;
          }
          EndDialog(dialog, IDOK);
          return TRUE;
        case IDCANCEL:  // the Cancel button, Esc, or the close box
          EndDialog(dialog, IDCANCEL);
          return TRUE;
        default:
          break;
      }
      break;
    case WM_CLOSE:
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    default:
      break;
  }
  return FALSE;
}

void ShowErrorMessage(HWND owner, const std::string& summary, const std::string& details) {
  const std::wstring text = WideFromMessage(summary) + L"\n\n" + WideFromMessage(details);
  MessageBoxW(owner != nullptr && IsWindow(owner) ? owner : nullptr, text.c_str(), L"Skyrift",
              MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

}  // namespace norvello
