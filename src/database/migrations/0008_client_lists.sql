-- Generation 8 (client_lists): what long lists and searches of clients read,
-- kept in indexes small enough to go through quickly.
--
-- Each client's appointments and sales with just the columns of the client's
-- visit figures (completed visits, the last visit, the next appointment,
-- lifetime spend): a list of thousands of clients counts each one's figures
-- from a few entries of these indexes instead of reading every appointment
-- and sale of the shop.
CREATE INDEX idx_appointments_client_figures ON appointments(client_id, status, completed_at, starts_at);
CREATE INDEX idx_transactions_client_figures ON transactions(client_id, status, total_minor);

-- The columns that client search matches text against (and orders by): a
-- search, which tests every client, reads this index instead of the whole
-- client rows with their addresses and notes.
CREATE INDEX idx_clients_search_text ON clients(last_name, first_name, preferred_name, email, normalized_primary_phone,
                                                normalized_alternate_phone, account_status);
