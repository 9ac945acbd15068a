#ifndef QS_UTILS_BUSY_H
#define QS_UTILS_BUSY_H

// A busy cursor for long synchronous work; does nothing without a GUI so
// batch runs and console tests can use the same code.
class qsBusyCursor
{
public:
    qsBusyCursor();
    ~qsBusyCursor();
    qsBusyCursor(const qsBusyCursor&) = delete;
    qsBusyCursor& operator=(const qsBusyCursor&) = delete;

private:
    bool m_active;
};

#endif
