// Runs the save sequence for the panel and keeps what it booked between attempts.
import { useRef, useState } from 'react';
import { useRepository } from '../../repository/TolvaneProvider';
import { noProgress, saveBooking, type SaveProgress, type SaveRequest } from './saveBooking';

export function useBookingSave(onBooked: (appointmentId: string) => void, reportError: (sentence: string | undefined) => void) {
  const { repository, refresh } = useRepository();
  const [progress, setProgress] = useState<SaveProgress>(noProgress);
  const [saving, setSaving] = useState(false);
  // A second press before the button shows its busy state must not start another booking.
  const inFlight = useRef(false);

  async function save(request: SaveRequest) {
    if (inFlight.current) return;
    inFlight.current = true;
    setSaving(true);
    reportError(undefined);
    const outcome = await saveBooking(repository, request, progress);
    inFlight.current = false;
    setSaving(false);
    if (outcome.saved) {
      refresh();
      onBooked(outcome.appointmentId);
      return;
    }
    // The visit stands even though a later step failed: the schedule behind the panel shows it at once.
    if (outcome.progress.booked !== undefined && progress.booked === undefined) refresh();
    setProgress(outcome.progress);
    reportError(outcome.error);
  }

  return { saving, booked: progress.booked, save };
}
