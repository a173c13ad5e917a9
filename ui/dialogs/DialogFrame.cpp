#include "ui/dialogs/DialogFrame.h"

#include "common/TemplateConstantsV2.h"
#include "ui/dialogs/DialogContrast.h"

#include <algorithm>
#include <cmath>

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
const juce::Identifier askedFor{"dialogFrameAskedSize"};

/** The size a box asks for, kept with the box (in its properties, released with it). */
struct AskedSize final : juce::ReferenceCountedObject
{
    int width = 0, height = 0;
    int leastWidth = 0, leastHeight = 0;
    std::function<int(int)> heightAt;
    /** The size the last fitting gave it: any other size was given by the box itself, or by
        whoever lays it out, and is the size it asks for from then on. */
    int fittedWidth = 0, fittedHeight = 0;
};

AskedSize* askedOf(const juce::Component& dialog)
{
    return dynamic_cast<AskedSize*>(dialog.getProperties()[askedFor].getObject());
}

AskedSize& ask(juce::Component& dialog)
{
    if (auto* asked = askedOf(dialog))
        return *asked;
    auto* asked = new AskedSize;
    asked->width = asked->fittedWidth = dialog.getWidth();
    asked->height = asked->fittedHeight = dialog.getHeight();
    dialog.getProperties().set(askedFor, juce::var(asked));
    return *asked;
}

void fitWithin(juce::Component& dialog, int containerWidth, int containerHeight)
{
    auto& asked = ask(dialog);
    if ((dialog.getWidth() != asked.fittedWidth || dialog.getHeight() != asked.fittedHeight)
        && !dialog.getLocalBounds().isEmpty())
    {
        asked.width = dialog.getWidth();
        asked.height = dialog.getHeight();
        asked.heightAt = nullptr;
    }
    const int roomWidth = containerWidth - parentMargin, roomHeight = containerHeight - parentMargin;
    int width = std::max(0, std::min(roomWidth, asked.width));
    if (roomWidth > 0)
        width = std::max(width, std::min(asked.leastWidth, asked.width));
    const int askedHeight = asked.heightAt ? asked.heightAt(width > 0 ? width : asked.width) : asked.height;
    int height = std::max(0, std::min(roomHeight, askedHeight));
    if (roomHeight > 0)
        height = std::max(height, std::min(asked.leastHeight, askedHeight));
    if (roomWidth <= 0 || roomHeight <= 0)
        width = height = 0; // nowhere to be drawn yet
    asked.fittedWidth = width;
    asked.fittedHeight = height;
    dialog.centreWithSize(width, height);
}

/** Listens to a dialog and its parent; deletes itself with the dialog. */
class ParentFollower final : private juce::ComponentListener
{
public:
    explicit ParentFollower(juce::Component& d) : dialog(d)
    {
        ask(dialog); // from its size now, unless it asked already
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
        if (parent != nullptr)
            fitWithin(dialog, parent->getWidth(), parent->getHeight());
    }

    juce::Component& dialog;
    juce::Component* parent = nullptr;
};

void presentAsked(juce::Component& parent, juce::Component& dialog)
{
    parent.addAndMakeVisible(dialog);
    fitWithin(dialog, parent.getWidth(), parent.getHeight());
    followParent(dialog);
    dialog.toFront(true);
}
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

void fitToParent(juce::Component& dialog)
{
    if (auto* parent = dialog.getParentComponent())
        fitWithin(dialog, parent->getWidth(), parent->getHeight());
}

void keepAtLeast(juce::Component& dialog, int minWidth, int minHeight)
{
    auto& asked = ask(dialog);
    asked.leastWidth = std::max(0, minWidth);
    asked.leastHeight = std::max(0, minHeight);
}

void present(juce::Component& parent, juce::Component& dialog, int width, int height)
{
    auto& asked = ask(dialog);
    asked.width = width;
    asked.height = height;
    asked.heightAt = nullptr;
    asked.fittedWidth = dialog.getWidth();
    asked.fittedHeight = dialog.getHeight();
    presentAsked(parent, dialog);
}

void present(juce::Component& parent, juce::Component& dialog, int width, std::function<int(int)> heightAt)
{
    auto& asked = ask(dialog);
    asked.width = width;
    asked.height = heightAt ? heightAt(width) : dialog.getHeight();
    asked.heightAt = std::move(heightAt);
    asked.fittedWidth = dialog.getWidth();
    asked.fittedHeight = dialog.getHeight();
    presentAsked(parent, dialog);
}

bool isDrawn(const juce::Component& dialog)
{
    if (!dialog.isVisible())
        return false;
    auto area = dialog.getBoundsInParent();
    for (auto* c = dialog.getParentComponent(); c != nullptr; c = c->getParentComponent())
    {
        area = area.getIntersection(c->getLocalBounds());
        if (area.isEmpty())
            return false;
        if (auto* above = c->getParentComponent())
            area = above->getLocalArea(c, area);
    }
    return !area.isEmpty();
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

TextFit::Layout titleLayout(const juce::String& title, float fontHeight, int width)
{
    const juce::Font font(fontHeight, juce::Font::bold);
    const float room = (float) std::max(width, 1);
    const float height = fontHeight * (float) maximumTitleLines;
    // Two lines of even length rather than a last word alone on the second.
    return TextFit::layout(title, font, TextFit::balancedWidth(title, font, room, height, maximumTitleLines), height,
                           maximumTitleLines);
}

int titleExtraHeight(const juce::String& title, float fontHeight, int width)
{
    const auto laid = titleLayout(title, fontHeight, width);
    return laid.lines.size() < 2 ? 0 : (int) std::ceil(laid.font.getHeight() * (float) (laid.lines.size() - 1));
}

void paintTitle(juce::Graphics& g, const juce::String& title, float fontHeight, juce::Rectangle<int> area,
                juce::Justification justification)
{
    g.setColour(DialogContrast::getContrastTextColour(DO::BACKGROUND));
    const juce::Font font(fontHeight, juce::Font::bold);
    const float height = fontHeight * (float) maximumTitleLines;
    const float width =
        TextFit::balancedWidth(title, font, (float) std::max(area.getWidth(), 1), height, maximumTitleLines);
    const auto box = area.toFloat();
    const float top =
        justification.testFlags(juce::Justification::top) ? box.getY() : box.getCentreY() - fontHeight * 0.5f;
    // The lines of even length, each centred across the area.
    TextFit::draw(g, title, {box.getCentreX() - width * 0.5f, top, width, height}, font,
                  juce::Justification::centredTop, maximumTitleLines);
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

namespace
{
const juce::Identifier aboveDialogs{"dialogFrameAboveDialogs"};

/** The dialogs that hold their windows, in the order they came to stand (the last one of a window
    holds it). */
std::vector<BlockBehind*>& standingDialogs()
{
    static std::vector<BlockBehind*> standing;
    return standing;
}

bool isResizer(const juce::Component& component)
{
    return dynamic_cast<const juce::ResizableBorderComponent*>(&component) != nullptr
           || dynamic_cast<const juce::ResizableCornerComponent*>(&component) != nullptr;
}

/** A layer kept above the dialogs, or a component in the framework's modal state (a pop-up menu
    opened inside the window, from a drop-down of the dialog, say): what a dialog leaves be. */
bool isLeftFree(const juce::Component& component)
{
    return component.getProperties().contains(aboveDialogs) || component.isCurrentlyModal(false);
}

bool isPlainKey(const juce::KeyPress& key)
{
    const auto modifiers = key.getModifiers();
    return !modifiers.isCtrlDown() && !modifiers.isAltDown() && !modifiers.isCommandDown();
}

void detach(juce::Component& component)
{
    if (auto* holder = component.getParentComponent())
        holder->removeChildComponent(&component);
}
} // namespace

void keepAboveDialogs(juce::Component& layer)
{
    layer.getProperties().set(aboveDialogs, true);
}

BlockBehind::Sheet::Sheet(const BlockBehind& o) : owner(o)
{
    setInterceptsMouseClicks(true, false);
    setWantsKeyboardFocus(false);
    setMouseClickGrabsKeyboardFocus(false); // a click beside the dialog leaves the keyboard in it
    setOpaque(false);
}

BlockBehind::Ring::Ring()
{
    setInterceptsMouseClicks(false, false);
    setWantsKeyboardFocus(false);
    setAlwaysOnTop(true);
}

void BlockBehind::Ring::paint(juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat().reduced(1.0f);
    g.setColour(DialogContrast::getContrastTextColour(DO::BACKGROUND));
    g.drawRoundedRectangle(area, std::min(area.getWidth(), area.getHeight()) / 2.0f, 2.0f);
}

void BlockBehind::Sheet::refit()
{
    if (auto* holder = getParentComponent(); holder != nullptr && getBounds() != holder->getLocalBounds())
        setBounds(holder->getLocalBounds());
}

bool BlockBehind::Sheet::hitTest(int x, int y)
{
    auto* holder = getParentComponent();
    return holder != nullptr && !owner.passesOver(*holder, getPosition() + juce::Point<int>(x, y));
}

bool BlockBehind::passesOver(const juce::Component& holder, juce::Point<int> point) const
{
    // The ancestor a sheet lies over keeps its own area: its sheet deals with it.
    for (const auto& sheet : outer)
        if (sheet->getParentComponent() == &holder && sheet->passage != nullptr
            && sheet->passage->getBounds().contains(point))
            return true;
    // A layer kept above the dialogs, a pop-up menu.
    for (int i = holder.getNumChildComponents(); --i >= 0;)
    {
        auto* child = holder.getChildComponent(i);
        if (DialogFrame::isLeftFree(*child) && child->isVisible() && child->getBounds().contains(point)
            && child->hitTest(point.x - child->getX(), point.y - child->getY()))
            return true;
    }
    // A dialog shown after this one asks first.
    const auto& all = standingDialogs();
    for (auto it = std::find(all.begin(), all.end(), this); it != all.end(); ++it)
        if (*it != this && (*it)->window == window && (*it)->dialog.isShowing()
            && holder.getLocalArea(&(*it)->dialog, (*it)->dialog.getLocalBounds()).contains(point))
            return true;
    if (holder.getParentComponent() != nullptr)
        return false;
    // Over the window itself: the bare window and its resizing frame.
    for (int i = holder.getNumChildComponents(); --i >= 0;)
    {
        auto* child = holder.getChildComponent(i);
        if (dynamic_cast<Sheet*>(child) != nullptr || !child->isVisible() || !child->getBounds().contains(point))
            continue;
        const auto local = point - child->getPosition();
        if (child->hitTest(local.x, local.y))
            return isResizer(*child);
    }
    return true;
}

BlockBehind::BlockBehind(juce::Component& d, std::function<void()> answer, juce::Component* defaultChoice)
    : dialog(d), escape(std::move(answer)), defaultControl(defaultChoice)
{
    // Tab goes round the dialog's own controls, whoever moves the focus.
    dialog.setFocusContainerType(juce::Component::FocusContainerType::keyboardFocusContainer);
    setDefaultControl(defaultChoice);
    dialog.addComponentListener(this);
    dialog.addKeyListener(this);
    dialog.addMouseListener(this, true);
    place();
}

void BlockBehind::setDefaultControl(juce::Component* control)
{
    // The order given to the former default control goes with it.
    if (auto* former = defaultControl.getComponent();
        former != nullptr && former != control && former->getExplicitFocusOrder() == 1)
        former->setExplicitFocusOrder(0);
    defaultControl = control;
    ringFromTheStart = false;
    // First in the dialog's order, so that it is also the one the framework gives the keyboard to
    // when the dialog, or its window, takes the focus.
    if (control != nullptr)
        control->setExplicitFocusOrder(1);
}

void BlockBehind::startAtSafeAnswer(juce::Component* safeAnswer)
{
    setDefaultControl(safeAnswer);
    ringFromTheStart = safeAnswer != nullptr;
    if (standing && ringFromTheStart)
    {
        current = safeAnswer;
        keysMoved = true;
        takeFocus();
        showRing();
    }
}

void BlockBehind::moveKeyboardTo(juce::Component* control)
{
    if (!isUsable(control))
        return;
    current = control;
    if (standing)
        takeFocus();
    showRing();
}

BlockBehind::~BlockBehind()
{
    dialog.removeComponentListener(this);
    dialog.removeKeyListener(this);
    dialog.removeMouseListener(this);
    stopListening();
    watch({});
    if (standing)
    {
        auto& all = standingDialogs();
        all.erase(std::remove(all.begin(), all.end(), this), all.end());
        juce::Desktop::getInstance().removeFocusChangeListener(this);
    }
    detach(cover);
    for (auto& sheet : outer)
        detach(*sheet);
    detach(ring);
}

void BlockBehind::componentParentHierarchyChanged(juce::Component& component)
{
    if (&component == &dialog)
        place();
}

void BlockBehind::componentVisibilityChanged(juce::Component&)
{
    place(); // the dialog, or one of its parents: it stands only while they show it
}

void BlockBehind::componentBroughtToFront(juce::Component& component)
{
    if (&component != &dialog)
        return;
    place();
    // Brought to the front, it holds its window again.
    auto& all = standingDialogs();
    if (standing && all.back() != this)
    {
        all.erase(std::remove(all.begin(), all.end(), this), all.end());
        all.push_back(this);
        takeFocus();
    }
}

void BlockBehind::componentMovedOrResized(juce::Component& component, bool, bool wasResized)
{
    // Sized at last (or moved out of sight): it stands from the moment it is drawn, and only then.
    const bool drawnChanged = isDrawn(dialog) != standing;
    if (&component == &dialog)
    {
        if (drawnChanged)
            place();
        if (wasResized)
            showRing(); // laid out again
    }
    else if (wasResized || drawnChanged)
        place();
}

void BlockBehind::componentChildrenChanged(juce::Component& component)
{
    if (&component != &dialog)
        place();
    else if (standing)
        listenToWindow(); // a control it made
}

void BlockBehind::watch(const std::vector<juce::Component*>& chain)
{
    auto* top = chain.empty() ? nullptr : chain.back();
    if (window.getComponent() != top)
    {
        if (auto* old = window.getComponent())
            old->removeKeyListener(this);
        window = top;
        if (top != nullptr)
            top->addKeyListener(this);
    }
    for (auto& held : watched)
        if (auto* c = held.getComponent(); c != nullptr && std::find(chain.begin(), chain.end(), c) == chain.end())
            c->removeComponentListener(this);
    std::vector<juce::Component::SafePointer<juce::Component>> now;
    for (auto* c : chain)
    {
        if (std::none_of(watched.begin(), watched.end(), [c](const auto& held) { return held == c; }))
            c->addComponentListener(this);
        now.emplace_back(c);
    }
    watched = std::move(now);
}

void BlockBehind::placeSheet(Sheet& sheet, juce::Component& holder)
{
    sheet.setAlwaysOnTop(true);
    if (sheet.getParentComponent() != &holder)
        holder.addChildComponent(sheet);
    sheet.setBounds(holder.getLocalBounds());
    sheet.setVisible(true);
    // In front of the holder's children; the sheets and dialogs of others may lie in front of it
    // (moving past them would only set them moving in turn).
    const auto& all = standingDialogs();
    for (int i = holder.getIndexOfChildComponent(&sheet) + 1; i < holder.getNumChildComponents(); ++i)
    {
        auto* child = holder.getChildComponent(i);
        const bool mayLieInFront =
            dynamic_cast<Sheet*>(child) != nullptr || std::any_of(all.begin(), all.end(), [child](BlockBehind* other) {
                return &other->dialog == child || child->isParentOf(&other->dialog);
            });
        if (!mayLieInFront)
        {
            sheet.toFront(false);
            return;
        }
    }
}

void BlockBehind::place()
{
    if (placing)
        return;
    const juce::ScopedValueSetter<bool> once(placing, true);
    auto* parent = dialog.getParentComponent();
    auto* formerWindow = window.getComponent();
    std::vector<juce::Component*> chain;
    for (auto* c = parent; c != nullptr; c = c->getParentComponent())
        chain.push_back(c);
    watch(chain);
    // Visible, in parents that are (a hidden page does not stand for its dialog); the outermost
    // one, the window, may still be on its way to the screen.
    bool stands = parent != nullptr && dialog.isVisible();
    for (size_t i = 0; stands && i + 1 < chain.size(); ++i)
        stands = chain[i]->isVisible();
    // A box not drawn (no size yet, or a parent with none) blocks nothing: nobody could answer it.
    stands = stands && isDrawn(dialog);
    if (!stands)
    {
        detach(cover);
        for (auto& sheet : outer)
            detach(*sheet);
        if (standing)
            stepDown(formerWindow);
        return;
    }

    dialog.setAlwaysOnTop(true);
    cover.setAlwaysOnTop(true);
    if (cover.getParentComponent() != parent)
        parent->addChildComponent(cover);
    cover.setBounds(parent->getLocalBounds());
    cover.setVisible(true);
    cover.toBehind(&dialog);

    // One sheet over each ancestor, leaving free the child that leads to the dialog.
    while (outer.size() < chain.size() - 1)
        outer.push_back(std::make_unique<Sheet>(*this));
    while (outer.size() > chain.size() - 1)
    {
        detach(*outer.back());
        outer.pop_back();
    }
    for (size_t level = 1; level < chain.size(); ++level)
    {
        auto& sheet = *outer[level - 1];
        sheet.passage = chain[level - 1];
        placeSheet(sheet, *chain[level]);
    }

    if (!standing)
        stand();
}

void BlockBehind::stand()
{
    standing = true;
    auto& all = standingDialogs();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    all.push_back(this);
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    focusBefore = focused != nullptr && window->isParentOf(focused) && !dialog.isParentOf(focused) ? focused : nullptr;
    juce::Desktop::getInstance().addFocusChangeListener(this);
    // The keyboard starts at the default control (unless the dialog moved it there already), its
    // ring shown at once where that is the dialog's safe answer.
    keysMoved = ringFromTheStart && keyboardControl() == defaultControl.getComponent();
    listenToWindow();
    if (!isLeftFree(focused))
        takeFocus();
    showRing(); // where the keyboard is, whether or not the window has the system's
}

void BlockBehind::stepDown(juce::Component* formerWindow)
{
    standing = false;
    auto& all = standingDialogs();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    juce::Desktop::getInstance().removeFocusChangeListener(this);
    stopListening();
    current = nullptr;
    keysMoved = false;
    detach(ring);
    const auto before = focusBefore;
    focusBefore = nullptr;
    // The keyboard goes to the dialog that holds the window now, or back to what had it before.
    if (auto* next = holderOf(formerWindow))
        next->takeFocus();
    else if (auto* previous = before.getComponent(); previous != nullptr && previous->isShowing())
        previous->grabKeyboardFocus();
}

bool BlockBehind::isLeftFree(const juce::Component* component) const
{
    for (auto* c = component; c != nullptr && c != &dialog && !c->isParentOf(&dialog); c = c->getParentComponent())
        if (DialogFrame::isLeftFree(*c))
            return true;
    return false;
}

bool BlockBehind::isAtKeyboard(const juce::Component* component) const
{
    auto* control = keyboardControl();
    return control != nullptr && component != nullptr && (component == control || control->isParentOf(component));
}

bool BlockBehind::isOnTheKeysWay(const juce::Component* component) const
{
    // The control the keyboard is at, what lies in it, and what lies between it and the dialog: the
    // components a key sent to that control passes on its way to the dialog.
    auto* control = keyboardControl();
    return isAtKeyboard(component)
           || (control != nullptr && component != nullptr && dialog.isParentOf(component)
               && component->isParentOf(control));
}

BlockBehind* BlockBehind::holderOf(const juce::Component* top)
{
    if (top == nullptr)
        return nullptr;
    const auto& all = standingDialogs();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->window.getComponent() == top)
            return *it;
    return nullptr;
}

bool BlockBehind::holdsWindow() const
{
    return standing && holderOf(window.getComponent()) == this;
}

bool BlockBehind::isUsable(const juce::Component* control) const
{
    if (control == nullptr || control == &dialog || !control->getWantsKeyboardFocus())
        return false;
    for (auto* c = control; c != &dialog; c = c->getParentComponent())
        if (c == nullptr || !c->isVisible() || !c->isEnabled())
            return false;
    return true;
}

std::vector<juce::Component*> BlockBehind::controls() const
{
    auto all = juce::KeyboardFocusTraverser().getAllComponents(&dialog);
    all.erase(std::remove_if(all.begin(), all.end(), [this](auto* c) { return !isUsable(c); }), all.end());
    return all;
}

void BlockBehind::listenTo(juce::Component& component)
{
    if (std::any_of(heard.begin(), heard.end(), [&component](const auto& c) { return c == &component; }))
        return;
    heard.erase(std::remove_if(heard.begin(), heard.end(), [](const auto& c) { return c == nullptr; }), heard.end());
    component.addKeyListener(this);
    heard.emplace_back(&component);
}

void BlockBehind::listenToWindow()
{
    auto* top = window.getComponent();
    if (top == nullptr)
        return;
    std::function<void(juce::Component&)> walk = [&](juce::Component& parent) {
        for (auto* child : parent.getChildren())
        {
            if (child->getWantsKeyboardFocus())
                listenTo(*child);
            walk(*child);
        }
    };
    walk(*top);
}

void BlockBehind::stopListening()
{
    for (auto& c : heard)
        if (auto* component = c.getComponent())
            component->removeKeyListener(this);
    heard.clear();
}

juce::Component* BlockBehind::keyboardControl() const
{
    if (isUsable(current.getComponent()))
        return current.getComponent();
    if (isUsable(defaultControl.getComponent()))
        return defaultControl.getComponent();
    const auto all = controls();
    return all.empty() ? nullptr : all.front();
}

void BlockBehind::takeFocus()
{
    current = keyboardControl();
    // With no control to take it (every one disabled while the dialog works), a dialog that can
    // hold the focus itself holds it, and answers no key.
    auto* holder = current != nullptr ? current.getComponent() : dialog.getWantsKeyboardFocus() ? &dialog : nullptr;
    if (holder != nullptr && holder->isShowing())
    {
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        if (focused != holder && !holder->isParentOf(focused))
            holder->grabKeyboardFocus();
    }
}

void BlockBehind::moveFocus(bool forwards)
{
    const auto all = controls();
    if (all.empty())
        return;
    const auto at = std::find(all.begin(), all.end(), keyboardControl());
    juce::Component* next = nullptr;
    if (at == all.end())
        next = forwards ? all.front() : all.back();
    else if (forwards)
        next = std::next(at) == all.end() ? all.front() : *std::next(at);
    else
        next = at == all.begin() ? all.back() : *std::prev(at);
    current = next;
    if (next->isShowing())
        next->grabKeyboardFocus();
    keysMoved = true;
    showRing();
}

void BlockBehind::showRing()
{
    auto* control = keysMoved && standing ? keyboardControl() : nullptr;
    if (control == nullptr)
    {
        detach(ring);
        return;
    }
    if (ring.getParentComponent() != &dialog)
        dialog.addAndMakeVisible(ring);
    ring.around = control;
    ring.setBounds(dialog.getLocalArea(control, control->getLocalBounds()).expanded(3));
    ring.toFront(false);
    ring.repaint();
}

const juce::Component* BlockBehind::ringedControl(const juce::Component& dialog)
{
    for (auto* child : dialog.getChildren())
        if (auto* ring = dynamic_cast<const Ring*>(child); ring != nullptr && ring->isVisible())
            return ring->around.getComponent();
    return nullptr;
}

void BlockBehind::press()
{
    auto* button = dynamic_cast<juce::Button*>(keyboardControl());
    if (button == nullptr && isUsable(defaultControl.getComponent()))
        button = dynamic_cast<juce::Button*>(defaultControl.getComponent());
    if (button != nullptr)
        button->triggerClick();
}

bool BlockBehind::keyPressed(const juce::KeyPress& key, juce::Component* origin)
{
    if (!dialog.isShowing() || !holdsWindow())
        return false;
    // A key from a layer kept above the dialogs is that layer's.
    if (origin != &dialog && isLeftFree(juce::Component::getCurrentlyFocusedComponent()))
        return false;
    // At a checkbox Return answers, with the dialog's answer button where it has one.
    if (auto* box = dynamic_cast<juce::Button*>(keyboardControl()); box != nullptr && box->getClickingTogglesState()
                                                                    && answerButton != nullptr
                                                                    && key == juce::KeyPress(juce::KeyPress::returnKey))
    {
        takeFocus();
        if (answerButton->isEnabled() && answerButton->isShowing())
            answerButton->triggerClick();
        return true;
    }
    // The control the keyboard is at has its keys first; what it leaves comes to the dialog.
    if (isOnTheKeysWay(origin))
        return false;
    if (origin != &dialog)
    {
        // From any other component: one the framework gave the focus to on its own (another
        // control of the dialog, or one behind it when the window got the system's keyboard
        // back), or from no focus at all. The keyboard is at its control, which has the key as if
        // it had held the focus (a field types it, a button takes Return).
        takeFocus();
        if (auto* control = keyboardControl(); control != nullptr && control->keyPressed(key))
            return true;
    }
    if (key.isKeyCode(juce::KeyPress::escapeKey))
    {
        if (auto answer = escape)
            answer(); // may take the dialog, and this with it
        return true;
    }
    if (key.isKeyCode(juce::KeyPress::tabKey) && isPlainKey(key))
        moveFocus(!key.getModifiers().isShiftDown());
    else if ((key.isKeyCode(juce::KeyPress::returnKey) || key.isKeyCode(juce::KeyPress::spaceKey)) && isPlainKey(key)
             && !key.getModifiers().isShiftDown())
        press();
    return true; // nothing behind the dialog gets a key while it stands
}

bool BlockBehind::keyStateChanged(bool, juce::Component* origin)
{
    if (!dialog.isShowing() || !holdsWindow())
        return false;
    if (origin != &dialog && isLeftFree(juce::Component::getCurrentlyFocusedComponent()))
        return false;
    if (isOnTheKeysWay(origin))
        return false;
    // A key going down anywhere else: the focus goes where the keyboard is before the key arrives.
    if (origin != &dialog)
        takeFocus();
    return true;
}

void BlockBehind::globalFocusChanged(juce::Component* focused)
{
    if (focused == nullptr || !holdsWindow() || focused->getTopLevelComponent() != window.getComponent()
        || isLeftFree(focused))
        return;
    if (focused != window.getComponent())
        listenTo(*focused); // one made since the dialog showed
    const bool atDialogWithoutControls = keyboardControl() == nullptr && focused == &dialog;
    if (!isAtKeyboard(focused) && !atDialogWithoutControls)
    {
        takeFocus();
        return;
    }
    showRing();
}

void BlockBehind::mouseDown(const juce::MouseEvent& event)
{
    // Pressed on one of its controls, the keyboard goes there with the focus the press gives it,
    // and the ring goes with the mouse's hand. Pressed anywhere else in the dialog (its title, its
    // text), the keyboard stays where it is and so does its ring: Return still answers there.
    for (auto* c = event.originalComponent; c != nullptr && c != &dialog; c = c->getParentComponent())
        if (isUsable(c))
        {
            current = c;
            keysMoved = false;
            break;
        }
    showRing();
}
} // namespace DialogFrame
