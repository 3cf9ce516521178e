-- Generation 6 (schedule_overlap): indexes over the appointments and schedule
-- blocks that last longer than a day. A slot's overlap check finds the shorter
-- ones within a day before the slot through the time indexes of generation 2;
-- these find the longer ones by their end, however long the book's history.

CREATE INDEX idx_appointments_groomer_long ON appointments(groomer_id, ends_at) WHERE ends_at - starts_at > 86400000;
CREATE INDEX idx_schedule_blocks_long ON schedule_blocks(staff_id, ends_at) WHERE ends_at - starts_at > 86400000;
