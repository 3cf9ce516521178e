-- Generation 9 (appointment_book_order): the appointments in the order every
-- list of them is given (start, groomer, key), with their status. A page of a
-- time window (the schedule's days, the dashboard, the Messages screen's 61
-- days) is then read straight from this index, skipping the earlier pages'
-- entries, instead of sorting every appointment of the window again for each
-- page, which meant reading each one's row for its groomer.

CREATE INDEX idx_appointments_book_order ON appointments(starts_at, groomer_id, id, status);
