#pragma once
// The one listening handle of the models: while it lives, the registrations it holds hear what
// they were made for; destroying it (or reset) removes them, the last first, so a view keeps it as
// its last member and needs no removal of its own. The parameter model's (ParameterListening), the
// state model's (StateListening) and the hearing test's (HearingTestListening) are this handle,
// each filled by its model with registrations of its own kind (ListeningHandle::Echo). The processor's
// parts hear their rows through RowListening, which is built on it.

#include <memory>
#include <vector>

class ListeningHandle
{
public:
    /** One registration: registered when made, it removes itself when destroyed. */
    class Echo
    {
    public:
        virtual ~Echo() = default;
    };

    ListeningHandle() = default;
    ~ListeningHandle() { reset(); }
    ListeningHandle(ListeningHandle&& other) noexcept : echoes(std::move(other.echoes)) { other.echoes.clear(); }
    ListeningHandle& operator=(ListeningHandle&& other) noexcept
    {
        if (this != &other)
        {
            reset();
            echoes = std::move(other.echoes);
            other.echoes.clear();
        }
        return *this;
    }
    ListeningHandle(const ListeningHandle&) = delete;
    ListeningHandle& operator=(const ListeningHandle&) = delete;

    /** Holds one more registration (nothing for none). */
    void keep(std::unique_ptr<Echo> echo)
    {
        if (echo != nullptr)
            echoes.push_back(std::move(echo));
    }
    /** Takes over what another one hears. */
    void add(ListeningHandle&& other)
    {
        for (auto& echo : other.echoes)
            echoes.push_back(std::move(echo));
        other.echoes.clear();
    }
    /** Stops hearing everything, the last registration first; none is called after it returns. */
    void reset() noexcept
    {
        while (!echoes.empty())
            echoes.pop_back();
    }
    /** How many registrations it holds. */
    size_t size() const noexcept { return echoes.size(); }

private:
    std::vector<std::unique_ptr<Echo>> echoes;
};
