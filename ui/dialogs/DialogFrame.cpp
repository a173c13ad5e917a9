#include "ui/dialogs/DialogFrame.h"

#include "common/TemplateConstantsV2.h"
#include "ui/dialogs/DialogContrast.h"

#include <algorithm>

namespace DO = TemplateConstantsV2::DialogOverlay;

namespace DialogFrame
{
void centreWithin(juce::Component& dialog, int containerWidth, int containerHeight, int width, int height)
{
    dialog.centreWithSize(std::max(0, std::min(containerWidth - parentMargin, width)),
                          std::max(0, std::min(containerHeight - parentMargin, height)));
}

namespace
{
const juce::Identifier following{"dialogFrameFollowsParent"};

/** Listens to a dialog and its parent; deletes itself with the dialog. */
class ParentFollower final : private juce::ComponentListener
{
public:
    explicit ParentFollower(juce::Component& d) : dialog(d)
    {
        dialog.addComponentListener(this);
        listenToParent();
    }

private:
    ~ParentFollower() override
    {
        if (parent != nullptr)
            parent->removeComponentListener(this);
        dialog.removeComponentListener(this);
    }

    void componentMovedOrResized(juce::Component& component, bool, bool wasResized) override
    {
        if (&component == parent && wasResized)
            refit();
    }

    void componentParentHierarchyChanged(juce::Component& component) override
    {
        if (&component == &dialog && dialog.getParentComponent() != parent)
        {
            listenToParent();
            refit();
        }
    }

    void componentBeingDeleted(juce::Component& component) override
    {
        if (&component == &dialog)
        {
            delete this;
            return;
        }
        if (&component == parent)
        {
            parent->removeComponentListener(this);
            parent = nullptr;
        }
    }

    void listenToParent()
    {
        if (parent != nullptr)
            parent->removeComponentListener(this);
        parent = dialog.getParentComponent();
        if (parent != nullptr)
            parent->addComponentListener(this);
    }

    void refit()
    {
        if (parent == nullptr)
            return;
        centreWithin(dialog, parent->getWidth(), parent->getHeight(), dialog.getWidth(), dialog.getHeight());
    }

    juce::Component& dialog;
    juce::Component* parent = nullptr;
};
} // namespace

void followParent(juce::Component& dialog)
{
    auto& properties = dialog.getProperties();
    if (!properties.contains(following))
    {
        properties.set(following, true);
        new ParentFollower(dialog); // released with the dialog
    }
}

void present(juce::Component& parent, juce::Component& dialog, int width, int height)
{
    parent.addAndMakeVisible(dialog);
    centreWithin(dialog, parent.getWidth(), parent.getHeight(), width, height);
    followParent(dialog);
    dialog.toFront(true);
}

EscapeAnswer::EscapeAnswer(juce::Component& d, std::function<void()> a) : dialog(d), answer(std::move(a))
{
    dialog.addComponentListener(this);
    componentParentHierarchyChanged(dialog);
}

EscapeAnswer::~EscapeAnswer()
{
    dialog.removeComponentListener(this);
    listenTo(nullptr);
}

void EscapeAnswer::componentParentHierarchyChanged(juce::Component&)
{
    listenTo(dialog.getParentComponent() != nullptr ? dialog.getTopLevelComponent() : nullptr);
}

void EscapeAnswer::listenTo(juce::Component* newWindow)
{
    if (window.getComponent() == newWindow)
        return;
    if (auto* old = window.getComponent())
        old->removeKeyListener(this);
    window = newWindow;
    if (newWindow != nullptr)
        newWindow->addKeyListener(this);
}

bool EscapeAnswer::keyPressed(const juce::KeyPress& key, juce::Component*)
{
    if (key != juce::KeyPress(juce::KeyPress::escapeKey) || !dialog.isShowing() || !answer)
        return false;
    answer();
    return true;
}

void paintRoundedSurface(juce::Graphics& g, int width, int height, bool withGlow)
{
    paintRoundedSurface(g, {0, 0, width, height}, 12.0f, withGlow);
}

void paintRoundedSurface(juce::Graphics& g, juce::Rectangle<int> card, float corner, bool withGlow)
{
    const auto area = card.toFloat();
    const float w = area.getWidth(), h = area.getHeight();
    const juce::Rectangle<float> body(area.getX() + 1.0f, area.getY() + 1.0f, std::max(w - 2.0f, 0.0f),
                                      std::max(h - 2.0f, 0.0f));

    g.setColour(DO::BACKGROUND);
    g.fillRoundedRectangle(body, corner);

    juce::ColourGradient border(DO::BORDER_1, body.getTopLeft(), DO::BORDER_3, body.getBottomRight(), false);
    border.addColour(0.5, DO::BORDER_2);
    g.setGradientFill(border);
    g.drawRoundedRectangle(body, corner, 2.0f);
    if (!withGlow)
        return;

    const float cx = area.getX() + (float) (card.getWidth() / 2), cy = area.getY() + (float) (card.getHeight() / 2);
    g.setGradientFill(juce::ColourGradient(DO::RADIAL_CENTER, cx, cy, DO::RADIAL_EDGE, cx + 0.6f * h, cy, true));
    g.fillRoundedRectangle(area.getX() + 2.0f, area.getY() + 2.0f, std::max(w - 4.0f, 0.0f), std::max(h - 4.0f, 0.0f),
                           corner - 2.0f);
}

void paintCardSurface(juce::Graphics& g, int width, int height)
{
    const float w = (float) width, h = (float) height;
    g.setColour(DO::BACKGROUND);
    g.fillRoundedRectangle(0.0f, 0.0f, w, h, 12.0f);

    g.setGradientFill(juce::ColourGradient(DO::RADIAL_CENTER, w * 0.5f, h * 0.5f, DO::RADIAL_EDGE, w, h * 0.5f, true));
    g.fillRoundedRectangle(0.0f, 0.0f, w, h, 12.0f);

    juce::ColourGradient border(DO::BORDER_1, 0.0f, 0.0f, DO::BORDER_3, w, h, false);
    border.addColour(0.5, DO::BORDER_2);
    g.setGradientFill(border);
    g.drawRoundedRectangle(1.0f, 1.0f, std::max(w - 2.0f, 0.0f), std::max(h - 2.0f, 0.0f), 12.0f, 2.0f);
}

void paintTitle(juce::Graphics& g, const juce::String& title, float fontHeight, juce::Rectangle<int> area)
{
    g.setColour(DialogContrast::getContrastTextColour(DO::BACKGROUND));
    g.setFont(juce::Font(fontHeight, juce::Font::bold));
    g.drawText(title, area, juce::Justification::centredTop, true);
}

void addAnswerButton(juce::Component& dialog, juce::TextButton& button, const juce::String& text,
                     juce::LookAndFeel& pillLook, std::function<void()> onClick)
{
    dialog.addAndMakeVisible(button);
    button.setButtonText(text);
    button.onClick = std::move(onClick);
    button.setLookAndFeel(&pillLook);
}

void setButtonTextColour(juce::TextButton& button, juce::Colour colour)
{
    button.setColour(juce::TextButton::textColourOffId, colour);
    button.setColour(juce::TextButton::textColourOnId, colour);
}

void finish(juce::Component& dialog, std::function<void()> deliver)
{
    if (auto* parent = dialog.getParentComponent())
        parent->removeChildComponent(&dialog);
    juce::MessageManager::callAsync(std::move(deliver));
}
BlockBehind::Sheet::Sheet()
{
    setInterceptsMouseClicks(true, false);
    setWantsKeyboardFocus(false);
    setOpaque(false);
}

BlockBehind::BlockBehind(juce::Component& d) : dialog(d)
{
    dialog.addComponentListener(this);
    place();
}

BlockBehind::~BlockBehind()
{
    dialog.removeComponentListener(this);
    if (parent != nullptr)
        parent->removeComponentListener(this);
    if (auto* holder = cover.getParentComponent())
        holder->removeChildComponent(&cover);
}

void BlockBehind::componentParentHierarchyChanged(juce::Component& component)
{
    if (&component == &dialog)
        place();
}

void BlockBehind::componentVisibilityChanged(juce::Component& component)
{
    if (&component == &dialog)
        place();
}

void BlockBehind::componentBroughtToFront(juce::Component& component)
{
    if (&component == &dialog)
        place();
}

void BlockBehind::componentMovedOrResized(juce::Component& component, bool, bool wasResized)
{
    if (&component != &dialog && wasResized)
        place();
}

void BlockBehind::place()
{
    if (placing)
        return;
    const juce::ScopedValueSetter<bool> once(placing, true);
    auto* now = dialog.getParentComponent();
    if (parent.getComponent() != now)
    {
        if (parent != nullptr)
            parent->removeComponentListener(this);
        if (auto* holder = cover.getParentComponent())
            holder->removeChildComponent(&cover);
        parent = now;
        if (now != nullptr)
            now->addComponentListener(this);
    }
    if (now == nullptr || !dialog.isVisible())
    {
        if (auto* holder = cover.getParentComponent())
            holder->removeChildComponent(&cover);
        return;
    }
    dialog.setAlwaysOnTop(true);
    cover.setAlwaysOnTop(true);
    if (cover.getParentComponent() != now)
        now->addChildComponent(cover);
    cover.setBounds(now->getLocalBounds());
    cover.setVisible(true);
    cover.toBehind(&dialog);
}
} // namespace DialogFrame
