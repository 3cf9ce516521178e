-- Generation 11 (imported_client_phones): clients imported from a CSV file had
-- their numbers only on the client row, with no entry in client_phones, so the
-- first change of the phone list rewrote the row from the list and the numbers
-- were gone. Every client without a list entry gets the entries the client form
-- gives its stored numbers: the primary as "Mobile", primary, textable and with
-- pickup notices; the alternate, when its digits differ from the primary's, as
-- "Alternate", textable and without pickup notices. Digits are the ASCII digits
-- 0-9 of the text, less the leading 1 of an eleven-digit number; a number that
-- then has fewer than 10 or more than 15 digits, or that carries an extension
-- (digits after a letter, "#", "," or ";" that follows a digit), cannot be
-- texted and stays off the list, as it does for a client typed in. Clients that
-- already have entries are left as they are, so running this again adds nothing.

INSERT INTO client_phones (client_id, label, phone, normalized_phone, is_primary, sms_enabled, pickup_notifications, sort_order)
WITH RECURSIVE
    unlisted (client_id, slot, phone) AS (
        SELECT id, 'primary', primary_phone FROM clients
        WHERE NOT EXISTS (SELECT 1 FROM client_phones WHERE client_phones.client_id = clients.id)
        UNION ALL
        SELECT id, 'alternate', alternate_phone FROM clients
        WHERE NOT EXISTS (SELECT 1 FROM client_phones WHERE client_phones.client_id = clients.id)
    ),
    digit_walk (client_id, slot, phone, rest, digits) AS (
        SELECT client_id, slot, phone, phone, '' FROM unlisted
        UNION ALL
        SELECT client_id, slot, phone, substr(rest, 2),
               digits || CASE WHEN substr(rest, 1, 1) GLOB '[0-9]' THEN substr(rest, 1, 1) ELSE '' END
        FROM digit_walk WHERE rest <> ''
    ),
    normalized (client_id, slot, phone, number) AS (
        SELECT client_id, slot, phone,
               CASE WHEN length(digits) = 11 AND digits GLOB '1*' THEN substr(digits, 2) ELSE digits END
        FROM digit_walk WHERE rest = ''
    ),
    textable (client_id, slot, phone, number) AS (
        SELECT client_id, slot,
               trim(phone, char(9, 10, 11, 12, 13, 32, 133, 160, 5760, 8192, 8193, 8194, 8195, 8196, 8197, 8198,
                                8199, 8200, 8201, 8202, 8232, 8233, 8239, 8287, 12288)),
               number
        FROM normalized
        WHERE length(number) BETWEEN 10 AND 15 AND phone NOT GLOB '*[0-9]*[A-Za-z#,;]*[0-9]*'
    )
SELECT client_id, 'Mobile', phone, number, 1, 1, 1, 0 FROM textable WHERE slot = 'primary'
UNION ALL
SELECT alternate.client_id, 'Alternate', alternate.phone, alternate.number, 0, 1, 0,
       EXISTS (SELECT 1 FROM textable WHERE textable.client_id = alternate.client_id AND textable.slot = 'primary')
FROM textable AS alternate
JOIN normalized AS primary_number ON primary_number.client_id = alternate.client_id AND primary_number.slot = 'primary'
WHERE alternate.slot = 'alternate' AND alternate.number <> primary_number.number;
