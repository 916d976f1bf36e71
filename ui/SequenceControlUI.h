// A control whose background picture is replaced frame by frame on a timer.
// The label and the button variants differ only in their class name, their
// default frame span and whether the frames run back and forth.
#pragma once

#include <cwchar>
#include <string>

#include "ui/AttrSyntax.h"
#include "ui/ControlManagerUI.h"
#include "ui/SequenceFrames.h"

namespace SkinUI {

// Adds frame animation to a control base that supplies m_pManager, SetBkImage, Invalidate, DoInit,
// DoEvent and SetAttribute. Each timer event advances m_frames and sets the background image to
// the pattern formatted with the new frame number.
template <class Base>
class CSequenceControlUI : public Base {
 public:
  static const int kFrameTimerId = 2100;

  // The class name is kept as a pointer, not copied. It must outlive the control, as the string
  // literals of the label and button variants do.
  CSequenceControlUI(const wchar_t* className, int defaultSpan, bool round)
      : m_className(className), m_nSpan(defaultSpan) {
    m_frames.round = round;
  }
  // Stopping the timer here means the manager no longer times a control that is being destroyed.
  ~CSequenceControlUI() override {
    if (this->m_pManager) this->m_pManager->StopControlTimer(this, kFrameTimerId);
  }

  const wchar_t* GetClass() const override { return m_className; }
  void* GetInterface(const wchar_t* name) override {
    if (std::wcscmp(name, m_className) == 0) return this;
    return Base::GetInterface(name);
  }

  virtual void SetFramePattern(const std::wstring& pattern) { m_sPattern = pattern; }
  virtual const std::wstring& GetFramePattern() const { return m_sPattern; }
  virtual void SetFrameCount(int count) { m_frames.count = count; }
  virtual int GetFrameCount() const { return m_frames.count; }
  // The span is read only when the timer starts, so a new span takes effect at the next Restart or
  // DoInit.
  virtual void SetFrameSpan(int ms) { m_nSpan = ms; }
  virtual int GetFrameSpan() const { return m_nSpan; }

  // Index back to 0 and the frame timer started (a running timer keeps running).
  void Restart() {
    m_frames.index = 0;
    if (this->m_pManager) this->m_pManager->StartControlTimer(this, kFrameTimerId, m_nSpan);
  }
  void Stop() {
    if (this->m_pManager) this->m_pManager->StopControlTimer(this, kFrameTimerId);
  }
  const SequenceFrames& Frames() const { return m_frames; }
  bool IsAutoStart() const { return m_bAutoStart; }

  void DoInit() override {
    Base::DoInit();
    // Autostart is honoured only here. Setting it after initialisation does not start the timer.
    if (m_bAutoStart && this->m_pManager) this->m_pManager->StartControlTimer(this, kFrameTimerId, m_nSpan);
  }

  void DoEvent(UiEvent& event) override {
    Base::DoEvent(event);
    // The base sees every event first. Any timer event then steps the frames.
    if (event.Type != UIEVENT_TIMER) return;
    if (m_sPattern.empty()) return;
    int frame = 0;
    bool stop = false;
    if (!m_frames.Tick(&frame, &stop)) {
      // Tick returns false only when the sequence has ended without looping. The timer is killed
      // then, and the current picture stays.
      if (stop) Stop();
      return;
    }
    this->SetBkImage(FormatFrameName(m_sPattern, frame));
    this->Invalidate();
  }

  void SetAttribute(const wchar_t* name, const wchar_t* value) override {
    // sequencebkimage is matched case-sensitively. The other sequence attributes are matched
    // without regard to case.
    if (std::wcscmp(name, L"sequencebkimage") == 0)
      SetFramePattern(value);
    else if (EqualsNoCase(name, L"sequencecount"))
      SetFrameCount((int)ParseLong(value));
    else if (EqualsNoCase(name, L"sequencespan"))
      SetFrameSpan((int)ParseLong(value));
    else if (EqualsNoCase(name, L"sequenceloop"))
      m_frames.loop = ParseBoolNotFalse(value);
    else if (EqualsNoCase(name, L"autostart"))
      m_bAutoStart = ParseBoolNotFalse(value);
    else if (EqualsNoCase(name, L"sequenceround"))
      m_frames.round = ParseBoolNotFalse(value);
    else
      Base::SetAttribute(name, value);
  }

 private:
  const wchar_t* m_className;
  std::wstring m_sPattern;
  SequenceFrames m_frames;
  int m_nSpan;
  bool m_bAutoStart = false;
};

}  // namespace SkinUI
