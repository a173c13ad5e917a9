#include "migration/dialog/MigrationDialog.h"

#include "common/LocaleManager.h"
#include "common/Plurals.h"
#include "common/TemplateConstantsV2.h"
#include "ui/dialogs/DialogContrast.h"
#include "ui/dialogs/DialogPillButtonLookAndFeel.h"
#include "ui/widgets/TextFit.h"

#include <algorithm>
#include <cmath>

namespace DO = TemplateConstantsV2::DialogOverlay;

namespace
{
juce::String text(const char* key)
{
    return key != nullptr ? LocaleManager::getInstance().getString(key) : juce::String();
}

juce::String withNumber(juce::String pattern, const char* placeholder, int value)
{
    return pattern.replace(placeholder, juce::String(value));
}

juce::String utf8(const std::string& value)
{
    return juce::String::fromUTF8(value.c_str(), static_cast<int>(value.size()));
}

/** The dialog's text colour on its background, and the buttons' on their pill. */
juce::Colour ink()
{
    return DialogContrast::getContrastTextColour(DO::BACKGROUND);
}

juce::Colour buttonInk()
{
    return DialogContrast::getContrastTextColour(DO::PILL_FILL);
}

void setButtonInk(juce::TextButton& button)
{
    button.setColour(juce::TextButton::textColourOffId, buttonInk());
    button.setColour(juce::TextButton::textColourOnId, buttonInk());
}

void setButtonText(juce::TextButton& button, const juce::String& newText)
{
    if (button.getButtonText() != newText)
        button.setButtonText(newText);
}

/** Cuts pieces off the top of an area: each gets what is asked for, or what is left. */
struct Area
{
    int x, y, w, h;

    juce::Rectangle<int> take(int n)
    {
        const int piece = std::min(n, h);
        const juce::Rectangle<int> result(x, y, w, piece);
        y += piece;
        h -= piece;
        return result;
    }
};
} // namespace

DialogPillButtonLookAndFeel& MigrationDialog::lookAndFeel()
{
    static DialogPillButtonLookAndFeel shared;
    return shared;
}

MigrationDialog::MigrationDialog(Migration::Registry& registryIn, std::string onlyMigrationIdIn,
                                 std::string onlyGroupKeyIn)
    : registry(registryIn), onlyMigrationId(std::move(onlyMigrationIdIn)), onlyGroupKey(std::move(onlyGroupKeyIn))
{
    closeButton.setLookAndFeel(&lookAndFeel());
    closeButton.onClick = [this] { close(); };
    addAndMakeVisible(closeButton);

    showLogButton.setLookAndFeel(&lookAndFeel());
    showLogButton.onClick = [this] {
        logVisible = !logVisible;
        rebuild();
    };
    addAndMakeVisible(showLogButton);

    logView.setMultiLine(true);
    logView.setReadOnly(true);
    logView.setScrollbarsShown(true);
    logView.setCaretVisible(false);
    logView.setFont(juce::Font(12.0f));
    addAndMakeVisible(logView);

    body.setViewedComponent(&bodyContent, false);
    body.setScrollBarsShown(true, false);
    body.setScrollBarThickness(8);
    addAndMakeVisible(body);

    listenerId = registry.addListener([safe = juce::Component::SafePointer<MigrationDialog>(this)] {
        if (safe != nullptr)
            safe->rebuild();
    });

    refreshThemeColours();
    rebuild();
}

MigrationDialog::~MigrationDialog()
{
    registry.removeListener(listenerId);
    closeButton.setLookAndFeel(nullptr);
    showLogButton.setLookAndFeel(nullptr);
    for (auto& card : cards)
        tearDown(*card);
    body.setViewedComponent(nullptr, false);
}

MigrationDialog::Card* MigrationDialog::findCard(const std::string& id)
{
    for (auto& card : cards)
        if (card->id == id)
            return card.get();
    return nullptr;
}

// ---- building ------------------------------------------------------------------------------

void MigrationDialog::rebuild()
{
    for (auto& card : cards)
        tearDown(*card);
    cards.clear();
    itemGroups.clear();
    for (auto& label : resultLabels)
        bodyContent.removeChildComponent(label.get());
    resultLabels.clear();
    bodyContent.removeChildComponent(&emptyLabel);
    bodyContent.removeChildComponent(&completedLabel);

    int height = 58; // the margin and the title strip
    for (const auto& entry : registry.pending)
    {
        const auto& definition = *entry.definition;
        if (definition.mode == Migration::AutoSilent)
            continue;
        if (!onlyMigrationId.empty() && definition.id != onlyMigrationId)
            continue;
        buildCard(entry, height);
    }

    if (cards.empty())
    {
        emptyLabel.setText(text("migration_dialog_none"), juce::dontSendNotification);
        emptyLabel.setFont(juce::Font(13.0f));
        bodyContent.addAndMakeVisible(emptyLabel);
        height += 20;
    }

    buildResults(height);
    bodyHeight = height;

    refreshThemeColours();

    const auto sizeBefore = std::make_pair(getWidth(), getHeight());
    setSize(dialogWidth, height + 52 + (logView.isVisible() ? logHeight : 0));
    if (auto* parent = getParentComponent())
        centreWithSize(std::min(dialogWidth, parent->getWidth() - 32), std::min(getHeight(), parent->getHeight() - 32));
    // The new cards need their places also when the size stayed the same.
    if (std::make_pair(getWidth(), getHeight()) == sizeBefore)
        resized();
}

void MigrationDialog::buildCard(const Migration::PendingItem& entry, int& height)
{
    const auto& definition = *entry.definition;
    auto card = std::make_unique<Card>();
    card->id = definition.id;
    card->blocked = !entry.blockedBy.empty();
    card->actionKey = definition.actionKey;

    card->titleLabel.setText(text(definition.titleKey), juce::dontSendNotification);
    card->titleLabel.setFont(juce::Font(15.0f, juce::Font::bold));

    const auto description = Plurals::formatKey(definition.descriptionKey, entry.count);
    card->descriptionLabel.setText(description, juce::dontSendNotification);
    card->descriptionLabel.setFont(juce::Font(13.0f));
    card->descriptionLabel.setJustificationType(juce::Justification::topLeft);
    juce::AttributedString measured;
    measured.append(description, juce::Font(13.0f));
    juce::TextLayout layout;
    layout.createLayout(measured, 480.0f, 10000000.0f);
    card->descriptionHeight = std::max(static_cast<int>(std::ceil(layout.getHeight())), 18) + 2;

    card->statusLabel.setFont(juce::Font(13.0f));
    card->hintLabel.setFont(juce::Font(12.0f));
    card->hintLabel.setVisible(false);

    for (auto* button : {&card->primaryButton, &card->copyButton, &card->preconditionButton})
        button->setLookAndFeel(&lookAndFeel());

    if (definition.listItems)
        buildRows(*card, entry.items); // as the detection found them, beside the message thread

    auto& c = *card;
    if (c.blocked)
    {
        const auto* blocker = entry.blockedBy.front();
        c.statusLabel.setText(text(blocker->messageKey), juce::dontSendNotification);
        const bool hasAction = blocker->actionKey != nullptr && static_cast<bool>(blocker->action);
        if (hasAction)
        {
            c.preconditionButton.setButtonText(text(blocker->actionKey));
            c.preconditionButton.onClick = [action = blocker->action] { action(); };
        }
        c.preconditionButton.setVisible(hasAction);
        c.primaryButton.setVisible(false);
        c.copyButton.setVisible(false);
        if (blocker->messageKey != nullptr && juce::String(blocker->messageKey) == "migration_needs_sign_in")
        {
            c.hintLabel.setText(text("migration_needs_sign_in_hint"), juce::dontSendNotification);
            c.hintLabel.setVisible(true);
            // On as many lines as it needs at its size in the card's width, not shrunk into one.
            const auto border = c.hintLabel.getBorderSize();
            const auto font = c.hintLabel.getFont();
            const auto placed = TextFit::layout(c.hintLabel.getText(), font,
                                                (float) (dialogWidth - 46 - border.getLeftAndRight()), 1.0e6f, 8);
            c.hintHeight = std::max(20, (int) std::ceil(font.getHeight() * (float) placed.lines.size())
                                            + border.getTopAndBottom() + 2);
        }
        for (auto& row : c.rows)
            row->checkBox.setEnabled(false);
    }
    else if (c.nothingToDo)
    {
        c.preconditionButton.setVisible(false);
        c.primaryButton.setVisible(false);
        c.copyButton.setVisible(false);
        c.statusLabel.setText(text("migration_items_nothing_to_do"), juce::dontSendNotification);
    }
    else
    {
        c.preconditionButton.setVisible(false);
        c.primaryButton.setVisible(true);
        c.copyButton.setVisible(c.offersCopies);
        juce::String status = text("migration_ready");
        if (const auto refusal = refusals.find(c.id); refusal != refusals.end())
            status = utf8(refusal->second);
        else if (syncFailedId == c.id)
            status = text("migration_sync_failed");
        c.statusLabel.setText(status, juce::dontSendNotification);
        c.primaryButton.onClick = [this, id = c.id] { runMigration(id, CopyMode::noCopy); };
        c.copyButton.onClick = [this, id = c.id] { runMigration(id, CopyMode::withCopy); };
    }

    updateActionButton(c);

    for (juce::Component* child : std::initializer_list<juce::Component*>{
             &c.titleLabel, &c.descriptionLabel, &c.statusLabel, &c.hintLabel, &c.primaryButton, &c.copyButton,
             &c.preconditionButton, &c.listViewport})
        bodyContent.addChildComponent(child);
    c.titleLabel.setVisible(true);
    c.descriptionLabel.setVisible(true);
    c.statusLabel.setVisible(true);
    c.listViewport.setVisible(c.listHeight > 0);

    height += c.descriptionHeight + 74;
    if (c.listHeight > 0)
        height += c.listHeight + 6;
    if (c.hintLabel.isVisible())
        height += c.hintHeight;
    if (c.offersCopies && !c.blocked)
        height += 32;

    cards.push_back(std::move(card));
}

void MigrationDialog::buildRows(Card& card, std::vector<Migration::Item> items)
{
    if (!onlyGroupKey.empty())
        items.erase(std::remove_if(items.begin(), items.end(),
                                   [this](const Migration::Item& item) { return item.groupKey != onlyGroupKey; }),
                    items.end());
    if (items.empty())
    {
        card.nothingToDo = true;
        return;
    }

    // Ticks live as long as the dialog, but only for items still listed.
    auto& cardChoices = choices[card.id];
    for (auto it = cardChoices.begin(); it != cardChoices.end();)
    {
        const bool listed =
            std::any_of(items.begin(), items.end(), [&](const Migration::Item& item) { return item.id == it->first; });
        it = listed ? std::next(it) : cardChoices.erase(it);
    }

    int y = 0;
    for (size_t i = 0; i < items.size(); ++i)
    {
        const auto& item = items[i];
        if (i == 0 || item.groupKey != items[i - 1].groupKey)
        {
            auto header = std::make_unique<Row>();
            header->key = item.groupKey;
            header->isHeader = true;
            header->checkBox.setButtonText(item.groupLabel.empty() ? text("migration_items_ungrouped")
                                                                   : utf8(item.groupLabel));
            header->checkBox.setTooltip(text("migration_items_select_all"));
            header->checkBox.setToggleState(true, juce::dontSendNotification);
            header->checkBox.onClick = [this, &card, row = header.get()] { onHeaderClicked(card, *row); };
            card.rowsHolder.addAndMakeVisible(header->checkBox);
            card.rows.push_back(std::move(header));
            y += 24;
        }

        auto stored = cardChoices.find(item.id);
        if (stored == cardChoices.end())
            stored = cardChoices.emplace(item.id, Choice{item.selectable && item.preselected}).first;
        if (!item.selectable)
            stored->second.selected = false;

        itemGroups[item.id] = item.groupKey;

        auto row = std::make_unique<Row>();
        row->key = item.id;
        row->disabled = !item.selectable;
        row->offersCopy = item.offersCopy;
        if (item.offersCopy)
            card.offersCopies = true;
        row->checkBox.setButtonText(utf8(item.label));
        row->checkBox.setToggleState(stored->second.selected, juce::dontSendNotification);
        row->checkBox.setEnabled(item.selectable);
        row->checkBox.onClick = [this, &card, r = row.get()] { onItemClicked(card, *r); };

        juce::String detail;
        if (!item.selectable && item.disabledReasonKey != nullptr)
            detail = text(item.disabledReasonKey);
        else if (item.detailKey != nullptr)
            detail = text(item.detailKey);
        row->hasDetail = detail.isNotEmpty();
        if (row->hasDetail)
        {
            row->detailLabel.setText(detail, juce::dontSendNotification);
            row->detailLabel.setFont(juce::Font(11.0f));
            row->detailLabel.setMinimumHorizontalScale(0.8f);
            card.rowsHolder.addAndMakeVisible(row->detailLabel);
        }
        card.rowsHolder.addAndMakeVisible(row->checkBox);
        y += row->hasDetail ? 38 : 24;
        card.rows.push_back(std::move(row));
    }

    for (const auto& row : card.rows)
        if (row->isHeader)
            syncHeader(card, row->key);

    card.rowsHolder.setSize(480, y);
    card.listViewport.setViewedComponent(&card.rowsHolder, false);
    card.listViewport.setScrollBarsShown(y > maxListHeight, false);
    card.listHeight = std::min(y, maxListHeight);
}

void MigrationDialog::buildResults(int& height)
{
    std::vector<const Migration::SessionRecord*> shown;
    for (const auto& record : registry.sessions)
        if (onlyMigrationId.empty() || record.id == onlyMigrationId)
            shown.push_back(&record);

    juce::String log;
    if (!shown.empty())
    {
        completedLabel.setText(text("migration_dialog_completed"), juce::dontSendNotification);
        completedLabel.setFont(juce::Font(13.0f, juce::Font::bold));
        bodyContent.addAndMakeVisible(completedLabel);
        height += 20;

        for (const auto* record : shown)
        {
            const auto* definition = registry.find(record->id);
            const auto name = (definition != nullptr && definition->titleKey != nullptr) ? text(definition->titleKey)
                                                                                         : utf8(record->id);
            const auto summary =
                text("migration_result_summary")
                    .replace("{migrated}", Plurals::format("migration_result_migrated", record->result.migrated))
                    .replace("{skipped}", Plurals::format("migration_result_skipped", record->result.skipped))
                    .replace("{failed}", Plurals::format("migration_result_failed", record->result.failed));

            auto line = std::make_unique<juce::Label>();
            line->setText(name + juce::String::fromUTF8(" \xe2\x80\x94 ") + summary, juce::dontSendNotification);
            line->setFont(juce::Font(12.0f));
            bodyContent.addAndMakeVisible(*line);
            resultLabels.push_back(std::move(line));
            height += 20;

            if (definition != nullptr && definition->descriptionKey != nullptr)
            {
                auto second = std::make_unique<juce::Label>();
                second->setText(Plurals::formatKey(definition->descriptionKey, record->result.migrated),
                                juce::dontSendNotification);
                second->setFont(juce::Font(11.0f));
                second->setMinimumHorizontalScale(0.75f);
                bodyContent.addAndMakeVisible(*second);
                resultLabels.push_back(std::move(second));
                height += 20;
            }

            for (const auto& entry : record->result.log)
                log << utf8(entry) << "\r\n";
        }
        height += 8;
    }

    logView.setText(log, juce::dontSendNotification);
    setButtonText(showLogButton, text(logVisible ? "migration_dialog_hide_log" : "migration_dialog_show_log"));
    showLogButton.setEnabled(log.isNotEmpty());
    logView.setVisible(logVisible && log.isNotEmpty());
    setButtonText(closeButton, text("migration_dialog_close"));
}

// ---- rows and buttons -------------------------------------------------------------------------

void MigrationDialog::onItemClicked(Card& card, Row& row)
{
    choices[card.id][row.key].selected = row.checkBox.getToggleState();
    const auto group = itemGroups.find(row.key);
    syncHeader(card, group != itemGroups.end() ? group->second : std::string());
    updateActionButton(card);
}

void MigrationDialog::onHeaderClicked(Card& card, Row& header)
{
    const bool selected = header.checkBox.getToggleState();
    for (auto& row : card.rows)
    {
        if (row->isHeader || row->disabled)
            continue;
        const auto group = itemGroups.find(row->key);
        if (group == itemGroups.end() || group->second != header.key)
            continue;
        row->checkBox.setToggleState(selected, juce::dontSendNotification);
        choices[card.id][row->key].selected = selected;
    }
    updateActionButton(card);
}

void MigrationDialog::syncHeader(Card& card, const std::string& groupKey)
{
    bool any = false, all = true;
    for (const auto& row : card.rows)
    {
        if (row->isHeader || row->disabled)
            continue;
        const auto group = itemGroups.find(row->key);
        if (group == itemGroups.end() || group->second != groupKey)
            continue;
        any = true;
        all = all && row->checkBox.getToggleState();
    }
    for (auto& row : card.rows)
        if (row->isHeader && row->key == groupKey)
        {
            row->checkBox.setToggleState(any && all, juce::dontSendNotification);
            row->checkBox.setEnabled(any);
        }
}

void MigrationDialog::updateActionButton(Card& card)
{
    if (card.listHeight == 0)
    {
        const auto label = card.actionKey != nullptr ? text(card.actionKey).replace("{count}", "").trim()
                                                     : text("migration_action_migrate");
        setButtonText(card.primaryButton, label);
        return;
    }

    int ticked = 0;
    for (const auto& row : card.rows)
        if (!row->isHeader && !row->disabled && row->checkBox.getToggleState())
            ++ticked;

    if (card.offersCopies)
    {
        setButtonText(card.primaryButton, withNumber(text("migration_action_refresh_no_copy"), "{count}", ticked));
        setButtonText(card.copyButton, withNumber(text("migration_action_refresh_with_copy"), "{count}", ticked));
        card.copyButton.setEnabled(ticked > 0 && !card.blocked);
    }
    else
    {
        const auto* key = card.actionKey != nullptr ? card.actionKey : "migration_action_migrate_count";
        setButtonText(card.primaryButton, withNumber(text(key), "{count}", ticked));
    }
    card.primaryButton.setEnabled(ticked > 0 && !card.blocked);
}

void MigrationDialog::tearDown(Card& card)
{
    for (auto* button : {&card.primaryButton, &card.copyButton, &card.preconditionButton})
        button->setLookAndFeel(nullptr);
    for (juce::Component* child : std::initializer_list<juce::Component*>{
             &card.titleLabel, &card.descriptionLabel, &card.statusLabel, &card.hintLabel, &card.primaryButton,
             &card.copyButton, &card.preconditionButton, &card.listViewport})
        bodyContent.removeChildComponent(child);
    card.listViewport.setViewedComponent(nullptr, false);
    card.rows.clear();
}

// ---- running --------------------------------------------------------------------------------

void MigrationDialog::runMigration(const std::string& id, CopyMode mode)
{
    const auto* definition = registry.find(id);
    Migration::Selection selection;
    selection.allItems = true;

    if (auto* card = findCard(id))
    {
        if (card->nothingToDo)
            return;
        if (card->listHeight > 0)
        {
            selection.allItems = false;
            for (const auto& row : card->rows)
            {
                if (row->isHeader || row->disabled || !row->checkBox.getToggleState())
                    continue;
                selection.itemIds.push_back(row->key);
                if (mode == CopyMode::withCopy && row->offersCopy)
                    selection.copyItemIds.push_back(row->key);
            }
        }
        card->primaryButton.setEnabled(false);
        card->copyButton.setEnabled(false);
        const bool syncs = definition != nullptr && static_cast<bool>(definition->syncFirst);
        card->statusLabel.setText(text(syncs ? "migration_syncing" : "migration_running"), juce::dontSendNotification);
        for (auto& row : card->rows)
            row->checkBox.setEnabled(false);
        if (!selection.allItems && selection.itemIds.empty())
            return;
    }

    syncFailedId.clear();
    refusals.clear();

    if (definition != nullptr && definition->syncFirst)
    {
        definition->syncFirst(
            [safe = juce::Component::SafePointer<MigrationDialog>(this), id, selection](bool succeeded) {
                juce::MessageManager::callAsync([safe, id, selection, succeeded] {
                    if (safe != nullptr)
                        safe->afterSync(id, selection, succeeded);
                });
            });
        return;
    }
    deferredRun(id, selection);
}

void MigrationDialog::afterSync(const std::string& id, Migration::Selection selection, bool succeeded)
{
    if (!succeeded)
    {
        syncFailedId = id;
        rebuild();
        return;
    }

    // What the sync brought is counted beside the message thread; the run goes on once it is.
    registry.refreshDetection();
    registry.afterDetection([safe = juce::Component::SafePointer<MigrationDialog>(this), id, selection] {
        if (safe != nullptr)
            safe->afterSyncDetected(id, selection);
    });
}

void MigrationDialog::afterSyncDetected(const std::string& id, Migration::Selection selection)
{
    const auto entry = std::find_if(registry.pending.begin(), registry.pending.end(),
                                    [&](const Migration::PendingItem& item) { return item.definition->id == id; });
    if (entry == registry.pending.end())
    {
        rebuild();
        return;
    }

    if (selection.allItems || !entry->definition->listItems)
    {
        deferredRun(id, selection);
        return;
    }

    // Items that vanished with the sync leave the selection.
    const auto items = entry->items;
    const auto listed = [&items](const std::string& itemId) {
        return std::any_of(items.begin(), items.end(), [&](const Migration::Item& item) { return item.id == itemId; });
    };
    const auto drop = [&listed](std::vector<std::string>& ids) {
        ids.erase(std::remove_if(ids.begin(), ids.end(), [&](const std::string& itemId) { return !listed(itemId); }),
                  ids.end());
    };
    drop(selection.itemIds);
    drop(selection.copyItemIds);
    if (selection.itemIds.empty())
        rebuild();
    else
        deferredRun(id, selection);
}

void MigrationDialog::deferredRun(const std::string& id, const Migration::Selection& selection)
{
    juce::MessageManager::callAsync([safe = juce::Component::SafePointer<MigrationDialog>(this), id, selection] {
        if (safe == nullptr)
            return;
        auto& registry = safe->registry;
        const Migration::PendingItem* entry = nullptr;
        for (const auto& item : registry.pending)
            if (item.definition->id == id)
                entry = &item;
        if (entry == nullptr || !entry->blockedBy.empty() || (!selection.allItems && selection.itemIds.empty()))
        {
            // Nothing to run after all: the card must not stay in its running look.
            safe->rebuild();
            return;
        }

        const auto runsBefore = registry.sessions.size();
        const auto result = registry.runDefinition(*entry->definition, {}, selection.allItems ? nullptr : &selection);
        if (safe == nullptr)
            return;
        if (registry.sessions.size() == runsBefore && !result.log.empty())
        {
            // Refused (another run, or another process holding the lock): the registry says
            // nothing to its listeners, so the card shows why.
            safe->refusals[id] = result.log.front();
            safe->rebuild();
        }
    });
}

void MigrationDialog::close()
{
    if (auto* parent = getParentComponent())
        parent->removeChildComponent(this);
    if (onClose)
        juce::MessageManager::callAsync([callback = onClose] { callback(); });
}

// ---- look -------------------------------------------------------------------------------------

void MigrationDialog::resized()
{
    const int width = getWidth(), height = getHeight();
    const int x = 20, w = std::max(width - 40, 0);
    const int inner = std::max(height - 40, 0);

    // The bottom row and the open log keep their heights; what is above them scrolls when the
    // dialog is shorter than the height rebuild asked for.
    const int b = std::min(inner, 32);
    const int rowY = 20 + inner - b;
    const int c = std::min(w, 110);
    closeButton.setBounds(x + w - c, rowY, c, b);
    const int r = (w - c) - std::min(w - c, 10);
    // The log button is 130 wide, or wider where the row has room for a longer text whole.
    const auto font = lookAndFeel().getTextButtonFont(showLogButton, b);
    const int needed = (int) std::ceil(font.getStringWidthFloat(showLogButton.getButtonText())) + 42;
    const int l = std::min(r, std::max(130, needed));
    showLogButton.setBounds(x + r - l, rowY, l, b);

    const int log = logVisible ? std::min(logHeight, rowY) : 0;
    if (logVisible)
        logView.setBounds(x, rowY - log, w, log - std::min(log, 10));
    else
        logView.setBounds(0, 0, 0, 0);

    // The scroll bar, when there is one, runs inside the border. A body that scrolls ends a few
    // pixels above the bottom row, so that a line its edge cuts stays clear of the buttons' rings.
    const int room = std::max(rowY - log, 0);
    const int visible = bodyHeight > room ? room - std::min(room, 6) : room;
    body.setBounds(0, 0, std::max(width - 6, 0), visible);
    layoutBody(width, std::max(bodyHeight, visible));
}

void MigrationDialog::layoutBody(int width, int height)
{
    bodyContent.setSize(body.getWidth(), height);
    Area area{20, 20, std::max(width - 40, 0), std::max(height - 20, 0)};
    const int x = area.x, w = area.w;

    area.take(38);
    if (cards.empty())
        emptyLabel.setBounds(area.take(20));

    for (auto& card : cards)
    {
        card->titleLabel.setBounds(area.take(20));
        card->descriptionLabel.setBounds(area.take(card->descriptionHeight));
        area.take(6);

        if (card->listHeight >= 1)
        {
            card->listViewport.setBounds(area.take(card->listHeight));
            const int rowWidth =
                card->listViewport.getWidth() - (card->listViewport.isVerticalScrollBarShown() ? 10 : 0);
            int y = 0;
            for (auto& row : card->rows)
            {
                if (row->isHeader)
                {
                    row->checkBox.setBounds(0, y, rowWidth, 24);
                    y += 24;
                    continue;
                }
                row->checkBox.setBounds(12, y, rowWidth - 12, 24);
                if (row->hasDetail)
                    row->detailLabel.setBounds(36, y + 24, std::max(rowWidth - 36, 0), 14);
                y += row->hasDetail ? 38 : 24;
            }
            card->rowsHolder.setBounds(card->rowsHolder.getX(), card->rowsHolder.getY(), rowWidth,
                                       std::max(y, card->listViewport.getHeight()));
            area.take(6);
        }

        const auto status = area.take(32);
        const int s = status.getHeight();
        if (card->blocked)
        {
            const bool button = card->preconditionButton.isVisible();
            const int a = button ? std::min(w, 110) : 0;
            card->preconditionButton.setBounds(x + w - a, status.getY(), a, s);
            const int gap = button ? std::min(w - a, 10) : 0;
            card->statusLabel.setBounds(x, status.getY(), w - a - gap, s);
        }
        else if (card->offersCopies)
        {
            card->statusLabel.setBounds(status);
            const auto second = area.take(32);
            // 190 each; where 190 would set a text visibly smaller (below nine tenths of the look's
            // size: a language's longer words), both take the width the longer needs, up to half
            // the row, so that the pair reads at one size.
            const int h2 = second.getHeight(), half = std::max(0, w - 10) / 2;
            const auto smallerAt190 = [&](juce::TextButton& button) {
                const auto font = lookAndFeel().getTextButtonFont(button, h2);
                return TextFit::layout(button.getButtonText(), font, 190.0f - 40.0f, (float) h2 - 8.0f, 1)
                           .font.getHeight()
                       < 0.9f * font.getHeight();
            };
            const bool short190 = smallerAt190(card->primaryButton) || smallerAt190(card->copyButton);
            const int each =
                short190 ? lookAndFeel().sharedWidthToShowWhole(card->primaryButton, card->copyButton, h2, 190, half)
                         : 190;
            const int c = std::min(w, each);
            card->copyButton.setBounds(x + w - c, second.getY(), c, second.getHeight());
            const int r = (w - c) - std::min(w - c, 10);
            const int p = std::min(r, each);
            card->primaryButton.setBounds(x + r - p, second.getY(), p, second.getHeight());
        }
        else
        {
            // 110 (190 beside a list), or as wide as its text needs to read whole at the look's
            // size ("Перенести" at the size of its neighbours), up to half the card.
            const int p =
                std::min(w, std::max(card->listHeight > 0 ? 190 : 110,
                                     std::min(lookAndFeel().widthToShowWhole(card->primaryButton, s), w / 2)));
            card->primaryButton.setBounds(x + w - p, status.getY(), p, s);
            card->statusLabel.setBounds(x, status.getY(), (w - p) - std::min(w - p, 10), s);
        }

        if (card->hintLabel.isVisible())
            card->hintLabel.setBounds(area.take(card->hintHeight));
        area.take(8);
        card->dividerY = area.y;
        area.take(8);
    }

    if (completedLabel.isVisible())
    {
        completedLabel.setBounds(area.take(20));
        for (auto& label : resultLabels)
            label->setBounds(area.take(20));
    }
}

void MigrationDialog::paint(juce::Graphics& g)
{
    const float width = static_cast<float>(getWidth()), height = static_cast<float>(getHeight());
    const juce::Rectangle<float> outer(1.0f, 1.0f, std::max(width - 2.0f, 0.0f), std::max(height - 2.0f, 0.0f));

    g.setColour(DO::BACKGROUND);
    g.fillRoundedRectangle(outer, 12.0f);

    juce::ColourGradient border(DO::BORDER_1, 1.0f, 1.0f, DO::BORDER_3, outer.getWidth() + 1.0f,
                                outer.getHeight() + 1.0f, false);
    border.addColour(0.5, DO::BORDER_2);
    g.setGradientFill(border);
    g.drawRoundedRectangle(outer, 12.0f, 2.0f);

    juce::ColourGradient glow(DO::RADIAL_CENTER, width / 2.0f, height / 2.0f, DO::RADIAL_EDGE,
                              width / 2.0f + 0.6f * height, height / 2.0f, true);
    g.setGradientFill(glow);
    g.fillRoundedRectangle(
        juce::Rectangle<float>(2.0f, 2.0f, std::max(width - 4.0f, 0.0f), std::max(height - 4.0f, 0.0f)), 10.0f);
}

void MigrationDialog::BodyContent::paint(juce::Graphics& g)
{
    g.setColour(ink());
    g.setFont(juce::Font(20.0f, juce::Font::bold));
    const int width = dialog.getWidth();
    g.drawText(text("migration_dialog_title"), juce::Rectangle<int>(20, 20, std::max(width - 40, 0), 30),
               juce::Justification::centredLeft, true);

    if (width > 40)
    {
        g.setColour(ink().withAlpha(static_cast<juce::uint8>(38)));
        for (const auto& card : dialog.cards)
            g.fillRect(20, card->dividerY, width - 40, 1);
    }
}

void MigrationDialog::refreshThemeColours()
{
    lookAndFeel().refreshThemeColours();
    const auto textInk = ink();
    const auto soft = textInk.withAlpha(static_cast<juce::uint8>(191));

    setButtonInk(closeButton);
    setButtonInk(showLogButton);
    emptyLabel.setColour(juce::Label::textColourId, soft);
    completedLabel.setColour(juce::Label::textColourId, textInk);
    for (auto& label : resultLabels)
        label->setColour(juce::Label::textColourId, soft);

    for (auto& card : cards)
    {
        card->titleLabel.setColour(juce::Label::textColourId, textInk);
        card->descriptionLabel.setColour(juce::Label::textColourId, soft);
        card->statusLabel.setColour(juce::Label::textColourId,
                                    card->blocked ? TemplateConstantsV2::Status::ATTENTION : soft);
        card->hintLabel.setColour(juce::Label::textColourId, soft);
        setButtonInk(card->primaryButton);
        setButtonInk(card->preconditionButton);
        for (auto& row : card->rows)
        {
            row->checkBox.setColour(juce::ToggleButton::textColourId, textInk);
            row->checkBox.setColour(juce::ToggleButton::tickColourId, textInk);
            row->checkBox.setColour(juce::ToggleButton::tickDisabledColourId,
                                    textInk.withAlpha(static_cast<juce::uint8>(102)));
            row->detailLabel.setColour(juce::Label::textColourId,
                                       row->disabled ? TemplateConstantsV2::Status::ATTENTION : soft);
        }
    }

    logView.setColour(juce::TextEditor::backgroundColourId,
                      juce::Colours::black.withAlpha(static_cast<juce::uint8>(64)));
    logView.setColour(juce::TextEditor::textColourId, soft);
    logView.setColour(juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    logView.applyColourToAllText(soft);
    body.getVerticalScrollBar().setColour(juce::ScrollBar::thumbColourId,
                                          textInk.withAlpha(static_cast<juce::uint8>(64)));
    body.getVerticalScrollBar().setColour(juce::ScrollBar::trackColourId, juce::Colours::transparentBlack);
    repaint();
    bodyContent.repaint();
}
