-- Generation 8 (client_visit_figures): each client's appointments and sales
-- with just the columns of the client's visit figures (completed visits, the
-- last visit, the next appointment, lifetime spend). A list of thousands of
-- clients counts each one's figures inside these indexes alone, a few entries
-- per client, instead of reading every appointment and sale of the shop.

CREATE INDEX idx_appointments_client_figures ON appointments(client_id, status, completed_at, starts_at);
CREATE INDEX idx_transactions_client_figures ON transactions(client_id, status, total_minor);
