// Runs the save sequence for the panel and keeps what it booked between attempts.
import { useState } from 'react';
import type { Appointment } from '../../repository/records';
import { useHeldAction } from '../../components/useHeldAction';
import { useRepository } from '../../repository/TolvaneProvider';
import { noProgress, saveBooking, type SaveProgress, type SaveRequest } from './saveBooking';

export function useBookingSave(onBooked: (appointment: Appointment) => void, reportError: (sentence: string | undefined) => void) {
  const { repository, refresh } = useRepository();
  const [progress, setProgress] = useState<SaveProgress>(noProgress);
  const { busy: saving, run } = useHeldAction();

  /**
   * Saves the request, or shows the sentence the panel's own check refused it
   * with; a refusal is an action's end too, so the keyboard is kept in sight.
   */
  async function save(request: SaveRequest | { refused: string }) {
    const outcome = await run(async () => {
      reportError(undefined);
      if ('refused' in request) return { saved: false as const, error: request.refused, progress };
      return saveBooking(repository, request, progress);
    });
    if (outcome === undefined) return;
    if (outcome.saved) {
      refresh();
      onBooked(outcome.appointment);
      return;
    }
    // The visit stands even though a later step failed: the schedule behind the panel shows it at once.
    if (outcome.progress.booked !== undefined && progress.booked === undefined) refresh();
    setProgress(outcome.progress);
    reportError(outcome.error);
  }

  return { saving, booked: progress.booked, save };
}
